#include "play/frmshowswf.h"

#include "menus/frmsetgame.h"
#include "player/modswfrightclick.h"
#include "player/movieplayer.h"
#include "progress/roundkeeper.h"
#include "ui/hotbutton.h"

#include <lumart.h>

#include <QCloseEvent>
#include <QTimer>
#include <QWebEngineView>

namespace {
frmShowSwf* loadedPlayer = nullptr;
// 50 twips at 96 dots per inch.
constexpr int ExitMargin = 3;
} // namespace

frmShowSwf::frmShowSwf(const QString& moviePath, int game)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), MoviePath(moviePath)
{
    setObjectName(QStringLiteral("frmShowSwf"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Game%1").arg(game));
    setFixedSize(1024, 768);

    // The player window cannot be dragged: the label takes no events.
    auto* lblDrag = new QWidget(this);
    lblDrag->setObjectName(QStringLiteral("lblDrag"));
    lblDrag->setGeometry(rect());

    swf = new MoviePlayer(this);
    swf->setObjectName(QStringLiteral("swf"));
    swf->setGeometry(rect());
    connect(swf, &MoviePlayer::FSCommand, this, &frmShowSwf::swf_FSCommand);
    // One close button on the screen: a game movie that plays carries its own, larger "✕ 離開"; the
    // player's small one stays only while no movie is there to leave by.
    connect(swf, &MoviePlayer::loadFinished, this, [this](bool ok) {
        btnExit->setVisible(!ok);
        GiveMovieFocus();
    });

    btnExit = new HotButton(this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->SetPictures(ArtPath(QStringLiteral("launcher/btnQuit")));
    btnExit->setToolTip(QStringLiteral("離開"));
    btnExit->setFocusPolicy(Qt::NoFocus);
    btnExit->move(width() - btnExit->width() - ExitMargin, ExitMargin);
    btnExit->raise();
    connect(btnExit, &HotButton::Click, this, &frmShowSwf::Unload);

    swf->setMovie(MoviePath);
    HookFlashWindows(this, 0, -1);
}

frmShowSwf::~frmShowSwf()
{
    if (loadedPlayer == this)
        loadedPlayer = nullptr;
}

frmShowSwf* frmShowSwf::Load(const QString& moviePath, int game)
{
    // A new game always gets a fresh window.
    if (loadedPlayer) {
        loadedPlayer->m_unloaded = true;
        loadedPlayer->close();
    }
    loadedPlayer = new frmShowSwf(moviePath, game);
    return loadedPlayer;
}

frmShowSwf* frmShowSwf::Instance()
{
    return loadedPlayer;
}

void frmShowSwf::GiveMovieFocus()
{
    if (!isVisible())
        return;
    activateWindow();
    swf->view()->setFocus(Qt::OtherFocusReason);
}

void frmShowSwf::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the window system has mapped the window, the view can take the keyboard.
    QTimer::singleShot(0, this, [this] { GiveMovieFocus(); });
}

void frmShowSwf::Unload()
{
    close();
}

void frmShowSwf::swf_FSCommand(const QString& command, const QString& args)
{
    if (command.compare(QLatin1String("QUIT"), Qt::CaseInsensitive) == 0)
        Unload();
    else if (command.compare(QLatin1String("RESULT"), Qt::CaseInsensitive) == 0)
        RoundKeeper::Instance().KeepRound(args);
}

void frmShowSwf::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        frmSetGame* choice = frmSetGame::Load();
        choice->ShowAt(pos());
        hide();
        QTimer::singleShot(0, choice, [choice] { RoundKeeper::Instance().TellTrouble(choice); });
    }
    UnhookFlashWindows(0, -1);
    if (loadedPlayer == this)
        loadedPlayer = nullptr;
    event->accept();
}
