#pragma once
// The hand-written sources the question files are made from: simple UTF-8 tables with "#" comments.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Non-empty lines with "#" comments and surrounding spaces removed; false with a message when the
// file cannot be read or is not valid UTF-8.
bool ReadSourceLines(const QString& path, QStringList* lines, QString* error);

// "from TAB to" pairs: the forms of the rime data replaced by the forms taught in Hong Kong schools.
bool ReadFormTable(const QString& path, QHash<QString, QString>* forms, QString* error);

// Character frequencies of everyday text: each phrase of the frequency list adds its weight to every
// character it holds, after the form table has been applied.
bool ReadCharacterWeights(const QString& essayPath, const QHash<QString, QString>& forms,
                          QHash<QString, qint64>* weights, QString* error);

struct WeightedPhrase
{
    QString Text;
    qint64 Weight = 0;
};

// Phrases of the frequency list with their weights, heaviest first (file order among equals).
bool ReadPhraseWeights(const QString& essayPath, int minLength, int maxLength, QList<WeightedPhrase>* phrases,
                       QString* error);
