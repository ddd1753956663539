/*
 * Brings the launcher up in a fixed order and takes it down again. Main() first makes the checks
 * that can end the program, then fills LauncherState, where ScratchFolder is built from
 * TempFolder, and last shows the opening window; a true result tells the caller to run the event
 * loop. QuitLauncher() drops the windows and stops that loop.
 */
#include "shell/startup.h"

#include "core/modfso.h"
#include "core/userfolders.h"
#include "preparation/launcherstate.h"
#include "preparation/scratchfolder.h"
#include "shell/frmopening.h"
#include "ui/dbmessagebox.h"
#include "ui/messages.h"
#include "ui/screencheck.h"
#include "ui/singleinstance.h"

#include <QApplication>
#include <QWidget>

bool ActivatePrevInstance()
{
    return ClaimSingleInstance(QStringLiteral("Menu"));
}

bool CheckScreenSize(int width, int height)
{
    if (ScreenIsAtLeast(width, height))
        return true;
    // The check runs before AppTitle is set, so the box has an empty title.
    ShowMessage(nullptr, LauncherState.AppTitle,
                QStringLiteral("This application required %1 x %2 or above screen resolution.")
                    .arg(width)
                    .arg(height),
                QMessageBox::Critical);
    return false;
}

void QuitLauncher()
{
    // hide() sends no close event, so an opening window still up does not bring the main menu.
    // deleteLater() lets a window whose own code led here finish that code first.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
        window->deleteLater();
    }
    QCoreApplication::quit();
}

bool Main(int* exitCode)
{
    *exitCode = 0;
    if (!ActivatePrevInstance())
        return false;
    if (!CheckScreenSize(1024, 768)) {
        *exitCode = 1;
        return false;
    }
    LauncherState.AppTitle = QStringLiteral("Menu");
    InstallInUseMessageBox();
    InstallSqlDbMessageBox();
    LauncherState.AppFolder = WithSlash(QCoreApplication::applicationDirPath());
    LauncherState.TempFolder = WithSlash(GetTempFolder());
    LauncherState.ScratchFolder = LauncherState.TempFolder + QStringLiteral("lumtemp/");
    PrepareScratchFolder(LauncherState.ScratchFolder, [](const QString& text) {
        ShowMessage(nullptr, LauncherState.AppTitle, text, QMessageBox::Warning);
    });
    frmOpening::Load()->show();
    return true;
}
