#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// The reader's value buffer holds 750 characters including the terminating NUL.
constexpr int ValueBufferChars = 750;

QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLocal8Bit(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[Name]" line, or a null string for other lines.
QString sectionOf(const QString& line)
{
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
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

QString unquote(QString value)
{
    if (value.size() >= 2 && (value.front() == value.back()) &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString ReadIniValue(const QString& section, const QString& key, const QString& file)
{
    const QString wanted = key.toLower();
    bool inSection = false;
    for (const QString& line : readLines(file)) {
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (inSection && keyLine(line, &k, &v) && k.compare(wanted, Qt::CaseInsensitive) == 0)
            return unquote(v).left(ValueBufferChars - 1);
    }
    return QString();
}

bool WriteIniValue(const QString& section, const QString& key, const QString& value, const QString& file)
{
    QStringList lines = readLines(file);
    const QString newLine = key + QStringLiteral("=\"") + value + QLatin1Char('"');

    int sectionLine = -1;
    int insertAt = -1;
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString name = sectionOf(lines.at(i));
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
        if (keyLine(lines.at(i), &k, &v)) {
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = newLine;
                done = true;
            }
        }
        if (!lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    }
    if (!done) {
        if (sectionLine < 0) {
            lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
        } else {
            lines.insert(insertAt, newLine);
        }
    }

    // Written whole under a temporary name and renamed, so a failed write keeps the old file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit());
    return out.commit();
}
