/*
 * Takes a menu window from a chosen game to the running player. LaunchGame works out the target
 * place, hands game and voice over in static fields of the preparation window and runs that window
 * modally. After success it shows the player that the preparation loaded and hides the menu; after
 * a failure it tells the reason and leaves the menu up. Launching is set before the preparation,
 * and the timer that clears it starts only once the outcome is known.
 */
#include "play/launchgame.h"

#include "menus/menuwindow.h"
#include "play/frmexporting.h"
#include "play/frmshowswf.h"
#include "preparation/launcherstate.h"
#include "progress/roundkeeper.h"
#include "ui/messages.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

// Negative coordinates become 0 first, then the far edges are checked. A window 1024 wide at x =
// 500 on a screen 1366 wide would end at 1524, so left becomes 1366 - 1024 = 342.
QPoint TargetPosition(const QPoint& position, const QSize& size, const QRect& screen)
{
    int left = std::max(position.x(), 0);
    int top = std::max(position.y(), 0);
    if (left + size.width() > screen.width())
        left = screen.width() - size.width();
    if (top + size.height() > screen.height())
        top = screen.height() - size.height();
    return {left, top};
}

void LaunchGame(MenuWindow* W, int game, Voice voice)
{
    if (W->HeldKey() != 0)
        return;
    const QScreen* screen = W->screen() ? W->screen() : QGuiApplication::primaryScreen();
    const QPoint target =
        TargetPosition(W->pos(), W->size(), screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    W->SetLaunching(true);
    RoundKeeper::Instance().SetVoice(voice);
    frmExporting::pGame = game;
    frmExporting::pLang = voice;
    // exec runs its own event loop, in which either window may be destroyed. These pointers turn
    // null then instead of dangling, which is why both are tested before use.
    QPointer<MenuWindow> owner(W);
    QPointer<frmExporting> exporting = new frmExporting(W);
    exporting->exec();
    if (!owner)
        return;
    const bool ok = exporting && exporting->pReturn;
    const QString reason = exporting ? exporting->Reason() : QString();
    if (ok) {
        delete exporting;
        W->StartLaunchTimer();
        if (frmShowSwf* player = frmShowSwf::Instance()) {
            player->move(target);
            player->show();
            player->raise();
            player->activateWindow();
            player->GiveMovieFocus();
        }
        W->hide();
        return;
    }
    ShowMessage(W, LauncherState.AppTitle, QStringLiteral("注意：無法匯出遊戲。"), QMessageBox::Warning,
                QMessageBox::Ok, QMessageBox::NoButton, reason);
    delete exporting;
    W->StartLaunchTimer();
}
