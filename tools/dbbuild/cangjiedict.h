#pragma once
// The Cangjie 5 table of the rime data: characters with their codes, and the phrase rules stated in
// its `encoder:` section.

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct CangjieEntry
{
    QString Text;
    QString Code;
    QString Stem; // the code with the tail anchor marking where a phrase takes the last code; may be empty
};

// Position of one code letter in a phrase: character and code index, negative counting from the end.
struct CodePosition
{
    int Char = 0;
    int Code = 0;
    bool operator==(const CodePosition&) const = default;
};

struct PhraseRule
{
    int MinLength = 0;
    int MaxLength = 0;
    QList<CodePosition> Formula;
};

class PhraseEncoder
{
public:
    QList<PhraseRule> Rules;
    QList<QRegularExpression> ExcludePatterns;
    QString TailAnchor;

    // Codes matching an exclude pattern take no part in phrase codes.
    bool IsExcluded(const QString& code) const;
    // The phrase code for one code (or stem) per character; empty when no rule fits.
    QString Encode(const QStringList& charCodes) const;

private:
    int letterIndex(const QString& code, int index, int start) const;
    bool isAnchor(QChar c) const { return TailAnchor.contains(c); }
};

// Reads the table (rows in file order) and the encoder section. False with a message when the
// file cannot be read or states no phrase rules.
bool ReadCangjieDict(const QString& path, QList<CangjieEntry>* entries, PhraseEncoder* encoder,
                     QString* error);

// Parses a formula such as "AaAzBaBbBz"; false when it is malformed.
bool ParseFormula(const QString& formula, QList<CodePosition>* positions);
