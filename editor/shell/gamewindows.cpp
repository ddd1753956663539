/*
 * Creates a game's window and ties its signals to the shell's commands, so the window only asks
 * and the shell acts. LoadGameWindow gets the web engine ready when game 5 needs it, loads the
 * window, connects it and returns it for the caller to show.
 */
#include "shell/gamewindows.h"

#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "host/webmodule.h"
#include "shell/exportcommand.h"
#include "shell/frmmain.h"
#include "shell/projectcommands.h"
#include "shell/recovery.h"
#include "shell/startup.h"
#include "ui/frmloading.h"

// The window is sender and context of each connection, so the lambdas that capture it cannot run
// after it is destroyed.
void ConnectGameWindow(GameWindow* window)
{
    QObject::connect(window, &GameWindow::SaveRequested, window, [] { SaveProject(); });
    QObject::connect(window, &GameWindow::BackRequested, window, [] { BackToMain(); });
    // A cancelled question or a save that did not succeed gives false, and the window stays open
    // with its changes.
    QObject::connect(window, &GameWindow::CloseRequested, window, [window] {
        if (AskSaveChanges())
            window->Unload();
    });
    QObject::connect(window, &GameWindow::ExportRequested, window, [window] { RunExportCommand(window); });
    QObject::connect(window, &GameWindow::HelpRequested, window,
                     [window](const QString& page) { OpenHelpPage(window, page); });
    QObject::connect(window, &GameWindow::Edited, window, [] { SetDirty(true); });
    QObject::connect(window, &GameWindow::Modified, window, [] { ScheduleRecoveryCopy(); });
    // Turning a page writes the copy at once instead of waiting for the timer.
    QObject::connect(window, &GameWindow::PageTurned, window, [] { WriteRecoveryCopy(); });
}

GameWindow* LoadGameWindow(int game)
{
    // Game 5's preview is the editor's first movie: loading the web engine for it takes a moment,
    // shown by the busy window (the one on the screen already while a project opens).
    if (game == 5 && !WebModuleLoaded()) {
        const auto load = [] { return LoadWebModule(EditorState.AppFolder) != nullptr; };
        if (frmLoading::Instance())
            load();
        else
            frmLoading::Loading(frmMain::Instance(), frmLoading::Picture::Loading, load);
    }
    GameWindow* window = GameWindow::Load(game);
    if (!window)
        return nullptr;
    if (frmMain* main = frmMain::Instance())
        window->move(main->pos());
    ConnectGameWindow(window);
    return window;
}
