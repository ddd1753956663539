#pragma once
// A real Cangjie input method for GUI tests: fcitx5 with rime's cangjie5 schema, started in a home of its
// own on the session bus of the test (the test runs under dbus-run-session with QT_IM_MODULE=fcitx, so
// Qt's input context plugin talks to this fcitx5 and to no other). Keys reach it as a learner's do:
// through the X server (XTest) into the focused window, then Qt's input context.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class PrivateInputMethod
{
public:
    PrivateInputMethod() = default;
    PrivateInputMethod(const PrivateInputMethod&) = delete;
    PrivateInputMethod& operator=(const PrivateInputMethod&) = delete;
    ~PrivateInputMethod();

    // Starts fcitx5 and returns once its name is owned on the bus and rime has deployed its schemas
    // (each wait bounded by timeoutMs). On failure why tells what was missing, with fcitx5's output.
    bool start(QString* why, int timeoutMs = 60000);
    void stop();

    // Presses the keys one after the other on the window that has the X focus (xdotool key names:
    // "h", "space", "ctrl+space", "Escape", "2").
    static bool pressKeys(const QStringList& keys);
    // Each letter of a code as one key press.
    static QStringList keysOf(const QString& letters);

    // The input method of the focused input context: 0 no context, 1 off, 2 on.
    int state() const;
    // The input method fcitx5 uses for the focused context ("rime" when on, "keyboard-us" when off).
    QString currentInputMethod() const;

    // Ctrl+Space, as the learner switches, until the focused context is on (off); false after timeoutMs.
    bool switchOn(int timeoutMs = 20000);
    bool switchOff(int timeoutMs = 20000);

    // fcitx5's own output so far, for failure messages.
    QString output() const;
    QString home() const { return m_home ? m_home->path() : QString(); }

private:
    bool switchTo(int wanted, int timeoutMs);
    bool writeProfile(QString* why);

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QProcess> m_process;
    mutable QByteArray m_output;
};
