/*
 * Saves and loads a project as one archive, with EditorState.WorkFolder as the staging place
 * between the archive and the game window. Saving records the game number in config.ini before the
 * window saves, so the number is packed along with the content. Loading runs the other way:
 * prepare the folder, unpack, read the number, then open that game's window.
 */
#include "storage/projectarchive.h"

#include "core/inifile.h"
#include "core/modfso.h"
#include "core/privatefolder.h"
#include "games/gamewindow.h"
#include "shell/editorstate.h"
#include "storage/modzip.h"
#include "ui/messages.h"

#include <QApplication>

namespace {

QString configPath()
{
    // The name is appended without a separator, so WorkFolder has to end in "/".
    return EditorState.WorkFolder + QStringLiteral("config.ini");
}

} // namespace

void InstallReplaceQuestionBox()
{
    SetReplaceQuestion([](const QString& entryName) {
        // The archive helpers speak with the program's short name, as the file helpers do.
        const auto answer =
            ShowMessage(QApplication::activeWindow(), QCoreApplication::applicationName(),
                        QStringLiteral("Overwrite ") + entryName + QStringLiteral("?"), QMessageBox::Warning,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes)
            return ReplaceAnswer::Yes;
        if (answer == QMessageBox::No)
            return ReplaceAnswer::No;
        // Any answer other than Yes or No counts as Cancel, so every further existing file is kept
        // too.
        return ReplaceAnswer::Cancel;
    });
}

bool WriteProjectArchive(const QString& path)
{
    GameWindow* window = EditorState.CurrentGameWindow;
    if (!window)
        return false;
    WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QString::number(window->Game()),
                  configPath());
    return window->SaveGame(path);
}

bool ReadProjectArchive(const QString& path)
{
    InstallReplaceQuestionBox();
    if (!PreparePrivateFolder(EditorState.WorkFolder).ok())
        return false;
    if (!UnzipArchive(path, EditorState.WorkFolder, QString()))
        return false;
    const QString value = ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), configPath());
    static const QStringList games = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QStringLiteral("5")};
    // The text is compared before it is converted: "01" is refused although toInt would read it as
    // 1.
    if (!games.contains(value))
        return false;
    GameWindow* window = GameWindow::Load(value.toInt());
    return window && window->OpenGame();
}
