#include "menus/frmmain.h"

#include "core/modfso.h"
#include "menus/frmsetgame.h"
#include "preparation/launcherstate.h"
#include "progress/frmprogress.h"
#include "shell/startup.h"
#include "ui/messages.h"

#include <QProcess>

namespace {
frmMain* loadedMain = nullptr;
}

void StartEditor(QWidget* owner)
{
    const QString folder = LauncherState.AppFolder + QStringLiteral("LUMcreator/");
    const QString path = folder + QStringLiteral("LUMCreator");
    if (!FileExists_FSO(path)) {
        ShowMessage(owner, LauncherState.AppTitle, QStringLiteral("File not exists: ") + path,
                    QMessageBox::Critical);
        return;
    }
    if (!QProcess::startDetached(path, {}, folder)) {
        ShowMessage(owner, LauncherState.AppTitle, QStringLiteral("File not exists: ") + path,
                    QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton,
                    QStringLiteral("無法啟動這個程式。"));
        return;
    }
    QuitLauncher();
}

frmMain::frmMain() : MenuWindow(QStringLiteral("frmMain"), QStringLiteral("launcher/main_bg"))
{
    AddBigButton(QStringLiteral("GameFrame"), QStringLiteral("btnGame"), QStringLiteral("launcher/btnGame"),
                 184, 184, QStringLiteral("玩遊戲"), 1, [this] { Navigate(NavigateTo::Show); });
    AddBigButton(QStringLiteral("EditFrame"), QStringLiteral("btnEdit"), QStringLiteral("launcher/btnEdit"),
                 592, 184, QStringLiteral("編輯內容"), 2, [this] { StartEditor(this); });
    AddBigButton(QStringLiteral("ProgressFrame"), QStringLiteral("btnProgress"),
                 QStringLiteral("launcher/btnProgress"), 388, 612, QStringLiteral("我的進度"), 3,
                 [this] { OpenProgress(); });
    AddDigit(QStringLiteral("Label3"), 3, QStringLiteral("launcher/digit3_normal"), 340, 634);
    lblDrag->lower();
}

frmMain::~frmMain()
{
    if (loadedMain == this)
        loadedMain = nullptr;
}

frmMain* frmMain::Load()
{
    if (!loadedMain)
        loadedMain = new frmMain();
    return loadedMain;
}

frmMain* frmMain::Instance()
{
    return loadedMain;
}

void frmMain::OpenProgress()
{
    frmProgress::Load()->ShowAt(pos());
    if (loadedMain == this)
        loadedMain = nullptr;
    Unload();
}

void frmMain::Navigate(NavigateTo where)
{
    if (where == NavigateTo::Show)
        frmSetGame::Load()->ShowAt(pos());
    if (loadedMain == this)
        loadedMain = nullptr;
    Unload();
}
