/*
 * Turns a question file into joined entries in stages: a bounded read, UTF-8 decoding, then
 * splitting into lines and fields. A failed read or decode returns with ok still false and a
 * reason, while an unusable line only raises skippedLines. No field may hold the joining bar,
 * which is what lets EntryPrompt and EntryText cut an entry apart at its first one.
 */
#include "preparation/questionsource.h"

#include "core/regularfile.h"

#include <QFile>
#include <QStringDecoder>

bool ReadUtf8Text(const QString& path, QString& text, QString& reason)
{
    // Regular files only and never more than the bound, read in one pass: a pipe, a device or a huge
    // file in place of a question file is refused at once instead of holding the launcher.
    const FileReadResult read = ReadRegularFile(path, MaxQuestionFileBytes);
    if (!read.ok) {
        reason = read.error;
        return false;
    }
    return DecodeUtf8Text(read.bytes, path, text, reason);
}

bool DecodeUtf8Text(const QByteArray& bytes, const QString& path, QString& text, QString& reason)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        reason = QStringLiteral("%1 不是 UTF-8 文字檔。").arg(path);
        return false;
    }
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    // Assigned only here, so a failed decode leaves the caller's text as it was.
    text = decoded;
    return true;
}

namespace {

// Both kinds of slash are refused on every platform, so "a/b", "a\b" and ".." cannot lead out of a
// folder.
bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

QuestionEntries ReadQuestionFile(const QString& path, bool promptNames)
{
    QuestionEntries result;
    QString text;
    if (!ReadUtf8Text(path, text, result.reason))
        return result;
    return QuestionEntriesOf(text, promptNames);
}

QuestionEntries QuestionEntriesOf(const QString& text, bool promptNames)
{
    QuestionEntries result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2) {
            ++result.skippedLines;
            continue;
        }
        const QString prompt = fields.at(0).trimmed();
        const QString question = fields.at(1).trimmed();
        // An empty prompt passes unless promptNames is set: a TAB followed by "cd" becomes "|cd".
        if (question.isEmpty() || prompt.contains(QLatin1Char('|')) || question.contains(QLatin1Char('|')) ||
            (promptNames && !IsPlainFileName(prompt))) {
            ++result.skippedLines;
            continue;
        }
        result.entries << prompt + QLatin1Char('|') + question;
    }
    // An empty text, or one without a usable line, still succeeds, with no entries.
    result.ok = true;
    return result;
}

QString EntryPrompt(const QString& entry)
{
    return entry.section(QLatin1Char('|'), 0, 0);
}

QString EntryText(const QString& entry)
{
    return entry.section(QLatin1Char('|'), 1);
}
