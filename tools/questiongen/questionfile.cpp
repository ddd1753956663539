/*
 * Reads and writes the question files, and holds the text rules that the generators share: strict
 * UTF-8 decoding, valid prompt names and counting by whole characters. Reading goes from bytes
 * through DecodeUtf8 to lines and then fields, and stops at the first bad line. Nothing is kept
 * between calls; results and messages go out through the caller's pointers.
 */
#include "questionfile.h"

#include "core/textfile.h"

#include <QFile>
#include <QStringDecoder>

bool DecodeUtf8(const QByteArray& bytes, QString* text)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the data an error. Otherwise the decoder
    // would wait for more bytes and report nothing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(body);
    return !decoder.hasError();
}

bool ReadQuestionFile(const QString& path, QList<QuestionLine>* lines, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QString text;
    if (!DecodeUtf8(file.readAll(), &text)) {
        *error = path + QStringLiteral(": not valid UTF-8");
        return false;
    }
    // Cleared only once the file has been decoded, so an unreadable file leaves the caller's list
    // as it was. A bad line further on leaves the lines before it in the list.
    lines->clear();
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < raw.size(); ++n) {
        QString line = raw.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Empty parts are kept, so "name TAB TAB text" gives three fields and is refused.
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString where = path + QLatin1Char(':') + QString::number(n + 1) + QStringLiteral(": ");
        if (fields.size() != 2) {
            *error = where + QStringLiteral("expected two TAB-separated fields");
            return false;
        }
        QuestionLine q{fields.at(0).trimmed(), fields.at(1).trimmed()};
        if (q.Name.isEmpty() || q.Text.isEmpty()) {
            *error = where + QStringLiteral("empty field");
            return false;
        }
        lines->append(q);
    }
    return true;
}

bool WriteQuestionFile(const QString& path, const QList<QuestionLine>& lines, QString* error)
{
    QString text;
    // The last line ends in CR LF too. Nothing is escaped: a TAB inside a text would be read back
    // as a third field.
    for (const QuestionLine& q : lines)
        text += q.Name + QLatin1Char('\t') + q.Text + QStringLiteral("\r\n");
    QString why;
    if (!WriteTextFile(text, path, QStringLiteral("W"), QStringLiteral("UTF-8"), why)) {
        *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

bool IsPromptName(const QString& name)
{
    if (name.isEmpty() || name.size() > 40)
        return false;
    // Spelled out as ranges because QChar's own letter test also accepts letters outside ASCII.
    for (const QChar c : name) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                        c == QLatin1Char('-');
        if (!ok)
            return false;
    }
    return true;
}

QStringList CharactersOf(const QString& text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate without its partner becomes an entry of its own, so joining the result
        // always gives the text back.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        out.append(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return out;
}
