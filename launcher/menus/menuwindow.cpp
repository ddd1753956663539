/*
 * Provides what the launcher's menus share: a frameless window with a drag area, help and exit
 * buttons, and large buttons that answer to both mouse and keypad. AddBigButton registers one
 * action for both ways in. A click runs it directly; a keypad press only marks the button and
 * locks the rest, and the release runs the action. m_mouseHeld and m_heldKey keep the two from
 * overlapping. Menus leave through Unload, because a close by any other way ends the launcher.
 */
#include "menus/menuwindow.h"

#include "menus/buttonframe.h"
#include "preparation/keypad.h"
#include "preparation/launcherstate.h"
#include "shell/startup.h"
#include "ui/drag.h"
#include "player/frmhelp.h"
#include "ui/hotbutton.h"
#include "ui/messages.h"

#include <lumart.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

void OpenLauncherHelp(QWidget* owner)
{
    // Inside the launcher: a classroom machine may have no desktop browser to hand the page to.
    const Result shown = frmHelp::ShowPage(owner, LauncherState.AppFolder + QStringLiteral("help/help.htm"));
    if (!shown)
        ShowMessage(owner, LauncherState.AppTitle, shown.error, QMessageBox::Warning);
}

MenuWindow::MenuWindow(const QString& name, const QString& background)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(name);
    // The window frees itself once closed, so the derived menus must drop their static pointers
    // when they unload.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LauncherState.AppTitle);
    setFixedSize(1024, 768);
    setFocusPolicy(Qt::StrongFocus);
    m_background = ArtPixmap(background);
    // Qt no longer clears the window before painting, so paintEvent has to cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Under every button: any point of the background drags the window.
    lblDrag = new QWidget(this);
    lblDrag->setObjectName(QStringLiteral("lblDrag"));
    lblDrag->setGeometry(rect());
    InstallDragHandle(lblDrag);

    btnHelp = AddChromeButton(QStringLiteral("btnHelp"), QStringLiteral("launcher/btnHelp"), 939,
                              QStringLiteral("說明"));
    connect(btnHelp, &HotButton::Click, this, [this] { OpenLauncherHelp(this); });
    btnExit = AddChromeButton(QStringLiteral("btnExit"), QStringLiteral("launcher/btnExit"), 971,
                              QStringLiteral("關閉"));
    connect(btnExit, &HotButton::Click, this, [] { QuitLauncher(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    // Lets a window with m_usesLaunching take keypad keys again one second after StartLaunchTimer.
    connect(Timer1, &QTimer::timeout, this, [this] { m_launching = false; });
}

HotButton* MenuWindow::AddChromeButton(const QString& name, const QString& art, int left,
                                       const QString& toolTip)
{
    auto* button = new HotButton(this);
    button->setObjectName(name);
    button->SetPictures(ArtPath(art));
    button->move(left, 27);
    button->setToolTip(toolTip);
    // Without focus on the buttons, key events keep going to the window, whose handlers read the
    // keypad.
    button->setFocusPolicy(Qt::NoFocus);
    WatchMouse(button);
    return button;
}

// Tracks whether mouse button 1 is down on a button; the key handlers ignore the keypad meanwhile.
void MenuWindow::WatchMouse(HotButton* button)
{
    connect(button, &HotButton::MouseDown, this, [this](int Button, int, float, float) {
        if (Button == 1)
            m_mouseHeld = true;
    });
    connect(button, &HotButton::MouseUp, this, [this](int Button, int, float, float) {
        if (Button == 1)
            m_mouseHeld = false;
    });
}

ButtonFrame* MenuWindow::AddBigButton(const QString& frameName, const QString& buttonName, const QString& art,
                                      int left, int top, const QString& toolTip, int digit,
                                      std::function<void()> action)
{
    auto* button = new HotButton(this);
    button->setObjectName(buttonName);
    button->SetPictures(ArtPath(art));
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    auto* frame = new ButtonFrame(this, frameName, button);
    frame->move(left, top);
    m_frames << frame;
    WatchMouse(button);
    // A click is dropped while a keypad key is held, so one action cannot start in the middle of
    // another.
    connect(button, &HotButton::Click, this, [this, action] {
        if (m_heldKey == 0)
            action();
    });
    // Zero is a real keypad digit, used by the music switch; a negative digit gives a button that
    // only the mouse can use.
    if (digit >= 0) {
        m_keys.insert(digit, frame);
        m_actions.insert(digit, action);
    }
    return frame;
}

QLabel* MenuWindow::AddDigit(const QString& name, int digit, const QString& art, int left, int top)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPixmap picture = ArtPixmap(art);
    // If the picture cannot be loaded the number appears as text; otherwise the picture carries it
    // as its accessible name.
    if (picture.isNull()) {
        label->setText(QString::number(digit));
    } else {
        label->setPixmap(picture);
        label->setAccessibleName(QString::number(digit));
    }
    label->move(left, top);
    label->adjustSize();
    return label;
}

ButtonFrame* MenuWindow::Frame(const QString& name) const
{
    for (ButtonFrame* frame : m_frames)
        if (frame->objectName() == name)
            return frame;
    return nullptr;
}

HotButton* MenuWindow::ButtonForDigit(int digit) const
{
    ButtonFrame* frame = m_keys.value(digit);
    return frame ? frame->Button() : nullptr;
}

void MenuWindow::StartLaunchTimer()
{
    Timer1->start();
}

// The drag area is not locked, so the window can still be moved while a key is held.
void MenuWindow::LockButtons(bool lock)
{
    for (ButtonFrame* frame : m_frames)
        frame->SetEnabled(!lock);
    btnExit->SetEnabled(!lock);
    btnHelp->SetEnabled(!lock);
}

void MenuWindow::ShowAt(const QPoint& position)
{
    move(position);
    show();
    raise();
    activateWindow();
    setFocus();
}

void MenuWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus();
}

void MenuWindow::Unload()
{
    // Must be set before close(), which calls closeEvent at once; otherwise every change of menu
    // would end the launcher.
    m_unloading = true;
    close();
}

// The quit waits for a zero timer, so it runs from the event loop after this handler has returned.
void MenuWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closed by the desktop rather than by the launcher's own flow: the launcher ends, as with btnExit.
    if (!m_unloading)
        QTimer::singleShot(0, [] { QuitLauncher(); });
}

void MenuWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_background.isNull())
        painter.fillRect(rect(), QColor(0xee, 0xfb, 0xe8));
    else
        painter.drawPixmap(0, 0, m_background);
}

void MenuWindow::keyPressEvent(QKeyEvent* event)
{
    const int digit = KeypadDigit(event->key(), event->modifiers());
    // A held key repeats as release and press pairs; only the first press counts.
    if (event->isAutoRepeat() || m_mouseHeld || (m_usesLaunching && m_launching) || m_heldKey != 0)
        return;
    ButtonFrame* frame = m_keys.value(digit);
    if (!frame)
        return;
    // Stored as a key code so that digit 0 (48) differs from 0, which means that no key is held.
    m_heldKey = Qt::Key_0 + digit;
    frame->Button()->ChangeBmp(2);
    LockButtons(true);
}

void MenuWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() || m_mouseHeld || (m_usesLaunching && m_launching))
        return;
    const int digit = KeypadDigit(event->key(), event->modifiers());
    // Only the release of the held digit counts: with 3 down, pressing and releasing 5 does
    // nothing, and the action of 3 runs when 3 comes up.
    if (digit < 0 || m_heldKey != Qt::Key_0 + digit)
        return;
    m_heldKey = 0;
    ButtonFrame* frame = m_keys.value(digit);
    frame->Button()->ChangeBmp(0);
    // The action may close this window, which then deletes itself; the QPointer turns null in that
    // case and the unlocking is skipped.
    QPointer<MenuWindow> self(this);
    // A local copy, so the function stays valid while it runs even if the window and its m_actions
    // are destroyed.
    const std::function<void()> action = m_actions.value(digit);
    if (action)
        action();
    if (self)
        LockButtons(false);
}
