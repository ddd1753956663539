/*
 * Plays the opening movie in a frameless window and hands the screen to the main menu when that
 * window closes. The movie's commands, the timer and the application-wide key filter all lead to
 * Unload(), and its close() runs closeEvent, the one place that shows the menu. loadedOpening
 * holds the current window from Load() until it closes.
 */
#include "shell/frmopening.h"

#include "menus/frmmain.h"
#include "player/modswfrightclick.h"
#include "player/movieplayer.h"
#include "preparation/launcherstate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
frmOpening* loadedOpening = nullptr;
}

frmOpening::frmOpening() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmOpening"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LauncherState.AppTitle);
    setFixedSize(1024, 768);

    swf = new MoviePlayer(this);
    swf->setObjectName(QStringLiteral("swf"));
    swf->setGeometry(rect());
    connect(swf, &MoviePlayer::FSCommand, this, &frmOpening::swf_FSCommand);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Unload();
    });

    // On a 1920 x 1080 screen at 0,0 the two centres are (959, 539) and (511, 383), so the window
    // goes to (448, 156).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    swf->setMovie(LauncherState.AppFolder + QStringLiteral("opening.swf"));
    HookFlashWindows(this, 0, -1);
    // Any key skips the opening as a click does, the keypad included, whichever widget has the focus
    // and whether or not the movie is there to report it.
    qApp->installEventFilter(this);
}

bool frmOpening::eventFilter(QObject* watched, QEvent* event)
{
    // Before show() and once closing has begun, keys pass through. The key that skips is
    // swallowed, so no widget gets it.
    if (event->type() == QEvent::KeyPress && isVisible() && !m_mainShown) {
        Unload();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

frmOpening::~frmOpening()
{
    // Load() may have made another window by now; the test keeps that one's pointer from being
    // cleared.
    if (loadedOpening == this)
        loadedOpening = nullptr;
}

frmOpening* frmOpening::Load()
{
    if (!loadedOpening)
        loadedOpening = new frmOpening();
    return loadedOpening;
}

frmOpening* frmOpening::Instance()
{
    return loadedOpening;
}

void frmOpening::Unload()
{
    close();
}

void frmOpening::swf_FSCommand(const QString& command, const QString&)
{
    // A repeated END starts the 2000 ms afresh.
    if (command.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
        Timer1->start();
    else if (command.compare(QLatin1String("LEFTCLICK"), Qt::CaseInsensitive) == 0)
        Unload();
}

void frmOpening::closeEvent(QCloseEvent* event)
{
    // Whatever closes the opening, the main menu takes its place; the timer goes with the window.
    Timer1->stop();
    qApp->removeEventFilter(this);
    // Set before ShowAt(), so a second close event cannot bring up the menu again.
    if (!m_mainShown) {
        m_mainShown = true;
        UnhookFlashWindows(0, -1);
        frmMain::Load()->ShowAt(pos());
    }
    if (loadedOpening == this)
        loadedOpening = nullptr;
    event->accept();
}
