#include "shell/projectarchive.h"

#include "core/inifile.h"
#include "core/modfso.h"
#include "games/gamewindow.h"
#include "shell/editorstate.h"
#include "storage/modzip.h"
#include "ui/messages.h"

#include <QApplication>

namespace {

QString configPath()
{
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
        return ReplaceAnswer::Cancel;
    });
}

Result WriteProjectArchive(const QString& path)
{
    GameWindow* window = EditorState.CurrentGameWindow;
    if (!window)
        return Result::failure(QStringLiteral("沒有開啟的遊戲視窗。"));
    if (!WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QString::number(window->Game()),
                       configPath()))
        return Result::failure(QStringLiteral("無法寫入設定檔：") + configPath());
    if (!window->SaveGame(path))
        return Result::failure(QStringLiteral("無法寫入檔案：") + path);
    return Result::success();
}

Result ReadProjectArchive(const QString& path)
{
    InstallReplaceQuestionBox();
    if (FolderExists_FSO(EditorState.WorkFolder))
        DeleteFolder_FSO(EditorState.WorkFolder);
    CreateFolder_FSO(EditorState.WorkFolder);
    if (!UnzipArchive(path, EditorState.WorkFolder, QString()))
        return Result::failure(QStringLiteral("檔案已損壞或不是本程式的專案檔：") + path);
    const QString value = ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), configPath());
    static const QStringList games = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("4"), QStringLiteral("5")};
    if (!games.contains(value))
        return Result::failure(QStringLiteral("專案檔沒有註明有效的遊戲（config.ini）：") + path);
    GameWindow* window = GameWindow::Load(value.toInt());
    if (!window || !window->OpenGame())
        return Result::failure(QStringLiteral("無法讀取遊戲內容：") + path);
    return Result::success();
}
