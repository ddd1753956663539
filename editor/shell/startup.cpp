#include "shell/startup.h"

#include "core/modfso.h"
#include "core/privatefolder.h"
#include "core/userfolders.h"
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "games/registergames.h"
#include "shell/frmmain.h"
#include "shell/projectcommands.h"
#include "shell/recovery.h"
#include "storage/modzip.h"
#include "ui/dbmessagebox.h"
#include "ui/messages.h"
#include "ui/screencheck.h"
#include "ui/showwindow.h"
#include "ui/singleinstance.h"

#include <QApplication>
#include <QFileInfo>

bool ActivatePrevInstance()
{
    return ClaimSingleInstance(QStringLiteral("LUMCreator"));
}

bool CheckScreenSize(int width, int height)
{
    if (ScreenIsAtLeast(width, height))
        return true;
    ShowMessage(nullptr, AppTitle,
                QStringLiteral("這個程式需要至少 %1 x %2 的熒幕解析度才能執行。").arg(width).arg(height),
                QMessageBox::Critical);
    return false;
}

namespace {

// Empties the working folder as a private folder: a link planted in its place is never followed.
bool emptyWorkFolder()
{
    const PrivateFolderResult prepared = PreparePrivateFolder(EditorState.WorkFolder);
    if (prepared.ok)
        return true;
    ShowMessage(nullptr, AppTitle, QStringLiteral("無法存取暫存資料夾。"), QMessageBox::Critical,
                QMessageBox::Ok, QMessageBox::NoButton, prepared.error);
    return false;
}

} // namespace

bool PrepareWorkFolder()
{
    EditorState.TempFolder = WithSlash(GetTempFolder());
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EditorState.WorkFolder = EditorState.TempFolder + exeName + QLatin1Char('/');
    if (!emptyWorkFolder())
        return false;
    const QString longForm = ToLongPath(EditorState.WorkFolder);
    if (!longForm.isEmpty())
        EditorState.WorkFolder = WithSlash(longForm);
    return true;
}

void BackToMain()
{
    if (!AskSaveChanges())
        return;
    frmMain* main = frmMain::Load();
    if (GameWindow* game = EditorState.CurrentGameWindow) {
        // The main window appears at the game window's place before the game window goes.
        main->move(game->pos());
        ShowWindowFirst(main);
        game->Unload();
        if (FolderExists_FSO(EditorState.GameFolder))
            DeleteFolder_FSO(EditorState.GameFolder);
        EditorState.CurrentGameWindow = nullptr;
    } else {
        ShowWindowFirst(main);
    }
    EditorState.ProjectPath.clear();
    emptyWorkFolder();
    EditorState.IsDirty = false;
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
    InstallInUseMessageBox();
    InstallSqlDbMessageBox();
    RegisterGameWindows();
    EditorState.Reset(QCoreApplication::applicationDirPath(), QString(), GetMyDocFolder());
    RecallFolders(EditorState);
    if (!PrepareWorkFolder()) {
        *exitCode = 1;
        return false;
    }
    // A save killed part-way in the projects' folder leaves its hidden temporary file there.
    RemoveSaveLeftovers(EditorState.ProjectLocation);
    BackToMain();
    // Work a crash or a kill left unsaved is offered back before anything else.
    OfferRecovery();
    return true;
}
