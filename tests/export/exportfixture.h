#pragma once
// Fixture folders of the export tests: an installed template folder per game and a project's content
// folder, made small in a temporary folder.
#include "export/exportwriters.h"

#include "filebytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// Every file below folder, by relative path, in order; folders end in "/".
inline QStringList Listing(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(folder).relativeFilePath(it.filePath());
        out << (it.fileInfo().isDir() ? rel + QLatin1Char('/') : rel);
    }
    out.sort();
    return out;
}

// The lines of a typing.xml as the editor writes them: byte-order mark, CR LF, no line end at the end.
inline QByteArray Document(const QStringList& lines)
{
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8();
}

class ExportFixture
{
public:
    // The template of the game: its program, games 1 to 4 the movies, game 1 the given part pictures.
    explicit ExportFixture(int game, const QStringList& pictures = {}) : m_game(game)
    {
        const QString templ = TemplateFolder();
        const QString program = templ + GameProgramName(game);
        WriteBytes(program, QByteArray("#!/bin/sh\necho typing0") + QByteArray::number(game) + "\n");
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup);
        if (game <= 4) {
            WriteBytes(templ + QStringLiteral("data/opening.swf"), "<html>opening</html>");
            WriteBytes(templ + QStringLiteral("data/ending.swf"), "<html>ending</html>");
        }
        for (const QString& name : pictures)
            WriteBytes(templ + QStringLiteral("data/content/") + name, "JPG " + name.toUtf8());
        // The browser form's parts, small: what the page is made of is checked against these.
        WriteBytes(templ + QStringLiteral("browser/game.html"), "<html><body><p>game</p></body></html>");
        WriteBytes(templ + QStringLiteral("browser/opening.html"),
                   "<html><head></head><body>opening</body></html>");
        WriteBytes(templ + QStringLiteral("browser/ending.html"),
                   "<html><head></head><body>ending</body></html>");
        WriteBytes(templ + QStringLiteral("browser/host.js"), "window.hostRan = true;\n");
        QDir().mkpath(GameFolder());
        QDir().mkpath(Location());
    }

    // The editor's folders: AppFolder is Root() + "app/", WorkFolder Root() + "work/".
    QString Root() const { return m_dir.path() + QLatin1Char('/'); }
    QString TemplateFolder() const { return m_dir.path() + QStringLiteral("/app/data/game%1/").arg(m_game); }
    QString GameFolder() const { return m_dir.path() + QStringLiteral("/work/game%1/").arg(m_game); }
    QString Location() const { return m_dir.path() + QStringLiteral("/匯出 位置/"); }
    QString Target() const { return Location() + QStringLiteral("遊戲_001/"); }

    void AddContent(const QString& name, const QByteArray& bytes = "ID3 content")
    {
        WriteBytes(GameFolder() + name, bytes + " " + name.toUtf8());
    }
    void AddMusic() { AddContent(QStringLiteral("bgm.mp3"), "ID3 music"); }

    ExportSources Sources(int timeLimit) const
    {
        ExportSources s;
        s.GameDataPath = TemplateFolder();
        s.GameFolder = GameFolder();
        s.BgmPath = GameFolder() + QStringLiteral("bgm.mp3");
        s.TimeLimit = timeLimit;
        return s;
    }

    QByteArray Xml() const { return ReadBytes(Target() + QStringLiteral("data/typing.xml")); }

private:
    int m_game;
    QTemporaryDir m_dir;
};
