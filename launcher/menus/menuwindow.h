#pragma once
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

class ButtonFrame;
class HotButton;
class QLabel;
class QTimer;

// Where Navigate leads from a menu window.
enum class NavigateTo
{
    Show,
    Back
};

// A menu window of the launcher: a full-size picture with big picture buttons in frames, the help and
// close buttons, big keypad digits, and dragging by the background. A keypad digit presses its button
// while held and acts once on release; a held key blocks the mouse and a held mouse button blocks the
// keys. Game and voice choice also ignore keys while a game is being launched.
class MenuWindow : public QWidget
{
    Q_OBJECT
public:
    // Key code (Qt::Key_0 + digit) of the keypad key being handled; 0 when none.
    int HeldKey() const { return m_heldKey; }
    bool MouseHeld() const { return m_mouseHeld; }
    bool Launching() const { return m_launching; }
    void SetLaunching(bool value) { m_launching = value; }
    // Starts the 1000 ms timer that clears Launching.
    void StartLaunchTimer();

    // Enables or disables the frames of the big buttons and the help and close buttons.
    void LockButtons(bool lock);
    // Opens the next window at this window's place, then unloads this one.
    virtual void Navigate(NavigateTo where) = 0;
    // Closes and destroys the window without ending the launcher.
    void Unload();

    // Shows the window at a position, in front and with the keyboard.
    void ShowAt(const QPoint& position);

    ButtonFrame* Frame(const QString& name) const;
    HotButton* ButtonForDigit(int digit) const;

protected:
    MenuWindow(const QString& name, const QString& background);

    // A big button in its own frame, worked by the keypad digit (-1: none). The action runs on a click
    // while no key is held, and on the release of the digit.
    ButtonFrame* AddBigButton(const QString& frameName, const QString& buttonName, const QString& art,
                              int left, int top, const QString& toolTip, int digit,
                              std::function<void()> action);
    // A big digit beside a button (a transparent picture; the label's text is the digit).
    QLabel* AddDigit(const QString& name, int digit, const QString& art, int left, int top);
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    HotButton* btnHelp = nullptr;
    HotButton* btnExit = nullptr;
    QWidget* lblDrag = nullptr;
    QTimer* Timer1 = nullptr;
    // Game and voice choice ignore keys while Launching.
    bool m_usesLaunching = false;

private:
    HotButton* AddChromeButton(const QString& name, const QString& art, int left, const QString& toolTip);
    void WatchMouse(HotButton* button);

    QPixmap m_background;
    QList<ButtonFrame*> m_frames;
    QMap<int, ButtonFrame*> m_keys;
    QMap<int, std::function<void()>> m_actions;
    int m_heldKey = 0;
    bool m_mouseHeld = false;
    bool m_launching = false;
    bool m_unloading = false;
};

// Shows the launcher's help page in a window of the launcher over owner; a missing page is said.
void OpenLauncherHelp(QWidget* owner);
