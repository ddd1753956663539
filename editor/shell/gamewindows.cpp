#include "shell/gamewindows.h"

#include "games/gamewindow.h"
#include "shell/exportcommand.h"
#include "shell/frmmain.h"
#include "shell/projectcommands.h"
#include "shell/recovery.h"
#include "shell/startup.h"

void ConnectGameWindow(GameWindow* window)
{
    QObject::connect(window, &GameWindow::SaveRequested, window, [] { SaveProject(); });
    QObject::connect(window, &GameWindow::BackRequested, window, [] { BackToMain(); });
    QObject::connect(window, &GameWindow::CloseRequested, window, [window] {
        if (AskSaveChanges())
            window->Unload();
    });
    QObject::connect(window, &GameWindow::ExportRequested, window, [window] { RunExportCommand(window); });
    QObject::connect(window, &GameWindow::HelpRequested, window,
                     [window](const QString& page) { OpenHelpPage(window, page); });
    QObject::connect(window, &GameWindow::Edited, window, [] { SetDirty(true); });
    QObject::connect(window, &GameWindow::Modified, window, [] { ScheduleRecoveryCopy(); });
    QObject::connect(window, &GameWindow::PageTurned, window, [] { WriteRecoveryCopy(); });
}

GameWindow* LoadGameWindow(int game)
{
    GameWindow* window = GameWindow::Load(game);
    if (!window)
        return nullptr;
    if (frmMain* main = frmMain::Instance())
        window->move(main->pos());
    ConnectGameWindow(window);
    return window;
}
