/*
 * Builds the main menu and routes its numbered buttons to the game choice, the editor, the
 * progress window or the input scheme switch. Load creates the window on first demand and keeps it
 * in loadedMain. Leaving for another window follows a fixed order: the next window is shown at
 * this one's position, loadedMain is dropped, then Unload closes this one. Starting the editor
 * ends the launcher instead, while the scheme switch only changes the choice and refreshes its own
 * button.
 */
#include "menus/frmmain.h"

#include "core/modfso.h"
#include "menus/buttonframe.h"
#include "menus/frmsetgame.h"
#include "preparation/launcherstate.h"
#include "preparation/schemechoice.h"
#include "progress/frmprogress.h"
#include "shell/startup.h"
#include "ui/hotbutton.h"
#include "ui/messages.h"

#include <lumart.h>

#include <QProcess>

namespace {
frmMain* loadedMain = nullptr;

QString SchemeArt(InputScheme scheme)
{
    return scheme == InputScheme::Quick ? QStringLiteral("launcher/btnSchemeQuick")
                                        : QStringLiteral("launcher/btnSchemeCangjie");
}
} // namespace

void StartEditor(QWidget* owner)
{
    const QString folder = LauncherState.AppFolder + QStringLiteral("LUMcreator/");
    const QString path = folder + QStringLiteral("LUMCreator");
    if (!FileExists_FSO(path)) {
        ShowMessage(owner, LauncherState.AppTitle, QStringLiteral("File not exists: ") + path,
                    QMessageBox::Critical);
        return;
    }
    // The editor gets its own folder as working directory. A file that exists but cannot be
    // started ends here, with the reason added to the same message.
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
    // No tooltip is given here because ShowScheme sets it; m_scheme must be assigned before that
    // call.
    m_scheme = AddBigButton(QStringLiteral("SchemeFrame"), QStringLiteral("btnScheme"),
                            SchemeArt(SchemeWanted()), 716, 630, QString(), 4, [this] { ToggleScheme(); });
    AddDigit(QStringLiteral("Label4"), 4, QStringLiteral("launcher/digit4_normal"), 668, 634);
    ShowScheme();
    lblDrag->lower();
}

// By the time a closed window is destroyed, Load may have made a new one; the comparison keeps the
// old window from clearing the new pointer.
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
    // Dropped before closing, so that a later Load builds a fresh window instead of returning this
    // one, which deletes itself on close.
    if (loadedMain == this)
        loadedMain = nullptr;
    Unload();
}

void frmMain::ToggleScheme()
{
    SetSchemeWanted(SchemeWanted() == InputScheme::Quick ? InputScheme::Cangjie : InputScheme::Quick);
    ShowScheme();
}

// The switch shows the scheme games 2 and 3 ask for now; its tooltip says what a press does.
void frmMain::ShowScheme()
{
    const InputScheme scheme = SchemeWanted();
    HotButton* button = m_scheme->Button();
    button->SetPictures(ArtPath(SchemeArt(scheme)));
    // With Quick in force the button shows btnSchemeQuick and the tooltip offers Cangjie, and the
    // other way round.
    const InputScheme other = scheme == InputScheme::Quick ? InputScheme::Cangjie : InputScheme::Quick;
    button->setToolTip(QStringLiteral("遊戲 2、3 改用%1碼").arg(SchemeName(other)));
}

void frmMain::Navigate(NavigateTo where)
{
    if (where == NavigateTo::Show)
        frmSetGame::Load()->ShowAt(pos());
    if (loadedMain == this)
        loadedMain = nullptr;
    Unload();
}
