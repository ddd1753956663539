/*
 * Reads or writes one INI value per call by going through the whole file, with nothing cached in
 * between. Lines are kept as raw bytes and decoded only for comparison, so a write leaves the text
 * of the other lines as it was. Each line is tested as a section heading first and as a key only
 * inside the wanted section. The overloads without an error text forward to the full ones and drop
 * the message.
 */
#include "inifile.h"

#include "regularfile.h"

#include <QByteArrayView>
#include <QList>
#include <QSaveFile>

namespace {

// The reader's value buffer holds 750 characters including the terminating NUL.
constexpr int ValueBufferChars = 750;

// Splits at CR LF, CR or LF in one pass; the line texts keep their bytes.
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        // CR LF is one break, so the LF must be skipped or each such line would be followed by an
        // empty one.
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last break makes another line. A file that ends with a break gains no
    // empty line, so repeated writes do not make it grow.
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

// Missing files read as empty; anything else that cannot be read is a failure.
bool readLines(const QString& file, QList<QByteArray>* lines, QString* errText)
{
    const FileReadResult read = ReadRegularFile(file, MaxIniFileBytes);
    if (read.error == FileReadError::Missing) {
        lines->clear();
        return true;
    }
    if (!read.ok()) {
        *errText = read.errorText;
        return false;
    }
    *lines = splitLines(read.bytes);
    return true;
}

QString decoded(const QByteArray& line)
{
    return QString::fromLocal8Bit(line);
}

// The section name of a "[Name]" line, or a null string for other lines.
QString sectionOf(const QString& line)
{
    // Text after the bracket is ignored: "[Main] x" gives "Main". A line such as "[a]=1" also
    // counts as a heading and is never seen as a key.
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
        return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return QString();
}

bool keyLine(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    // The first equals sign splits, so "a = b=c" gives the key "a" and the value "b=c".
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

QString unquote(QString value)
{
    // Removes one matching pair only. The size test keeps a value that is a single quote mark from
    // being taken as a pair.
    if (value.size() >= 2 && (value.front() == value.back()) &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

// A missing file, section or key is no error: the result is true with an empty value. False means
// the file could not be read. The first matching key wins, also across several sections of the
// same name.
bool ReadIniValue(const QString& section, const QString& key, const QString& file, QString& value,
                  QString& errText)
{
    value.clear();
    QList<QByteArray> lines;
    if (!readLines(file, &lines, &errText))
        return false;
    bool inSection = false;
    for (const QByteArray& raw : lines) {
        const QString line = decoded(raw);
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (inSection && keyLine(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // The quotes go first, so they do not count towards the 749 characters that are kept.
            value = unquote(v).left(ValueBufferChars - 1);
            return true;
        }
    }
    return true;
}

QString ReadIniValue(const QString& section, const QString& key, const QString& file)
{
    QString value, ignored;
    ReadIniValue(section, key, file, value, ignored);
    return value;
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file,
                   QString& errText)
{
    // A line break would end the line early and write further keys or sections.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        errText = QStringLiteral("An INI section, key or value cannot hold a line break.");
        return false;
    }
    QList<QByteArray> lines;
    if (!readLines(file, &lines, &errText))
        return false;
    // The quotes keep spaces at either end of the value, which keyLine would otherwise trim when
    // reading.
    const QByteArray newLine = (key + QStringLiteral("=\"") + value + QLatin1Char('"')).toLocal8Bit();

    // insertAt is the place behind the last non-blank line of the section. For "[Main]", "A=1",
    // "", "[Next]" it ends at 2, so a new key goes before the blank line that separates the
    // sections.
    int sectionLine = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString line = decoded(lines.at(i));
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            if (sectionLine >= 0)
                break; // the next section begins: the key was not in ours
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        QString k, v;
        if (keyLine(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = newLine;
            done = true;
        }
        if (!line.trimmed().isEmpty())
            insertAt = i + 1;
    }
    // A missing section is added at the end with its key, which also covers a missing or empty
    // file. Otherwise the key joins the first section of that name, the one the reader meets
    // first.
    if (!done) {
        if (sectionLine < 0)
            lines << (QLatin1Char('[') + section + QLatin1Char(']')).toLocal8Bit() << newLine;
        else
            lines.insert(insertAt, newLine);
    }

    QByteArray bytes;
    for (const QByteArray& line : std::as_const(lines))
        bytes += line + "\r\n";
    // Written whole under a temporary name and renamed, so a failed write keeps the old file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        errText = QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file)
{
    QString ignored;
    return WriteIniValue(section, key, value, file, ignored);
}
