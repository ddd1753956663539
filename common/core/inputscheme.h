#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The input scheme whose codes games 2 and 3 ask for. Quick (速成) is typed with the first and the last
// letter of each Cangjie code (the one letter of a one-letter code), so its codes follow from the
// Cangjie codes the databases hold.
enum class InputScheme
{
    Cangjie,
    Quick
};

// The scheme's word in settings and data files: "cangjie" or "quick".
QString SchemeKey(InputScheme scheme);
// The scheme a word names; anything else (an empty or unknown word of an older file) is Cangjie.
InputScheme SchemeFromKey(const QString& key);
// What the learner and the teacher see: "倉頡" or "速成".
QString SchemeName(InputScheme scheme);
// "倉頡碼" or "速成碼".
QString SchemeCodeName(InputScheme scheme);

// The Quick code of one Cangjie code: its first and last letter, or the one letter it has.
QString QuickCode(const QString& cangjieCode);
// The Quick codes of a character's Cangjie codes, duplicates removed, order kept.
QStringList QuickCodes(const QStringList& cangjieCodes);
// The Quick codes of a phrase from its characters' Quick codes: one code per combination, the first
// character varying slowest, each the characters' codes in a row; duplicates removed, and only as many as
// fit joined by a one-character separator into maxLength characters. Empty when a character has none.
QStringList PhraseQuickCodes(const QList<QStringList>& perCharacter, int maxLength);
