#pragma once
// A small launcher installation made in a temporary folder: game movies and fixed data folders,
// question files, voice prompts, passages and keyed code databases.

#include "codedbwriter.h"
#include "core/inifile.h"
#include "db/dbkey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class LauncherFixture
{
public:
    LauncherFixture()
    {
        app = m_dir.path() + QStringLiteral("/app/");
        scratch = m_dir.path() + QStringLiteral("/tmp/lumtemp/");
        QDir().mkpath(app);
        QDir().mkpath(scratch);
        for (int game = 1; game <= 5; ++game) {
            write(QStringLiteral("data/game%1/typing0%1.swf").arg(game), movie(game));
            write(QStringLiteral("data/game%1/data/fixed.txt").arg(game), "fixed data of the game");
        }
        write(QStringLiteral("data/game5/data/Bg.png"), "PNG");
    }

    // A movie that says which game it is and, when told, sends QUIT after a moment.
    static QByteArray movie(int game, const QByteArray& script = QByteArray())
    {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>game " + QByteArray::number(game) +
               "</title><script>" + script + "</script></head><body>game " + QByteArray::number(game) +
               "</body></html>";
    }

    bool write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = app + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // game2.txt ... game4.txt with the lines "NNN<TAB>text" (text from the list), joined by CR LF.
    void questionFile(int game, const QStringList& texts, const QByteArray& extra = QByteArray())
    {
        QByteArray bytes("\xEF\xBB\xBF");
        for (int i = 0; i < texts.size(); ++i)
            bytes +=
                QStringLiteral("%1\t%2\r\n").arg(i + 1, 3, 10, QLatin1Char('0')).arg(texts.at(i)).toUtf8();
        bytes += extra;
        write(QStringLiteral("data/GameData/game%1.txt").arg(game), bytes);
    }

    static QStringList characters(int n)
    {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list << QString(QChar(0x4E00 + i));
        return list;
    }

    // One prompt per question line, "001.mp3" ..., in the voice folder (e.g. "game2_mand").
    void prompts(const QString& voiceFolder, int n)
    {
        for (int i = 1; i <= n; ++i)
            write(QStringLiteral("data/GameData/%1/%2.mp3").arg(voiceFolder).arg(i, 3, 10, QLatin1Char('0')),
                  voiceFolder.toUtf8() + ' ' + QByteArray::number(i));
    }

    void database(const QString& file, const QString& table, const QList<CodeRow>& rows)
    {
        const QString folder = app + QStringLiteral("data");
        QString error;
        if (!WriteCodeDatabase(folder + QLatin1Char('/') + file, table, rows, key(), TextIndex::Decrypt,
                               &error))
            qWarning("fixture: %s", qPrintable(error));
        QFile::remove(CodeDatabaseKeyFile(folder));
        WriteIniValue(QLatin1String(CodeDatabaseKeySection), QLatin1String(CodeDatabaseKeyName),
                      QString::fromLatin1(key()), CodeDatabaseKeyFile(folder));
    }

    // Codes "c0".."cN" for the characters, and two codes for the first one.
    void characterDatabase(int n)
    {
        QList<CodeRow> rows;
        const QStringList chars = characters(n);
        for (int i = 0; i < n; ++i)
            rows.append({chars.at(i), QStringLiteral("c%1").arg(i)});
        rows.append({chars.at(0), QStringLiteral("alt")});
        database(QStringLiteral("lum_char.db"), QStringLiteral("Char"), rows);
    }

    void pictures(int n)
    {
        for (int i = 0; i < n; ++i)
            write(QStringLiteral("data/game1/data/content/%1%2.jpg")
                      .arg(i, 2, 10, QLatin1Char('0'))
                      .arg(QChar('A' + i % 26)),
                  "JPG");
    }

    static QByteArray key() { return QByteArrayLiteral("TestKey-0123456789abc"); }

    QString app;
    QString scratch;

private:
    QTemporaryDir m_dir;
};
