#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The most a question file or passage may hold: the installed ones are a few kilobytes.
constexpr qint64 MaxQuestionFileBytes = 4 * 1024 * 1024;

// Reads a whole text file that must be UTF-8 (a leading byte-order mark is dropped). Bytes that are
// not UTF-8 make it fail with the reason, instead of turning into replacement characters.
bool ReadUtf8Text(const QString& path, QString& text, QString& reason);
// The same for bytes already read from path (named in the reason).
bool DecodeUtf8Text(const QByteArray& bytes, const QString& path, QString& text, QString& reason);

// The question entries of a question file of games 2 to 4: "field 1|field 2" per usable line, in file
// order. Lines are split at line ends (CR LF, LF alone too) and fields at TAB; only the first two
// fields count, each without surrounding spaces. Empty lines are skipped, and so is a line that
// cannot make a question: no TAB, an empty question text, a "|" in a field (it joins the fields), or
// (when promptNames is true, games 2 and 3) a prompt name that is not a plain file name.
struct QuestionEntries
{
    bool ok = false;
    QString reason;
    QStringList entries;
    int skippedLines = 0;
};
QuestionEntries ReadQuestionFile(const QString& path, bool promptNames);
// The same for the text of a question file.
QuestionEntries QuestionEntriesOf(const QString& text, bool promptNames);

// The two fields of an entry made by ReadQuestionFile.
QString EntryPrompt(const QString& entry);
QString EntryText(const QString& entry);
