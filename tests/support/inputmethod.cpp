/*
 * Runs a separate fcitx5 with rime for tests that type through a real input method. Starting it
 * builds a throwaway home folder with the profile, launches fcitx5 with its environment pointed
 * there, waits for the service on the session bus and then types into a probe field until a
 * composed character comes back. Keys travel through xdotool to the focused window, while the
 * on/off state is read over D-Bus, so switching needs both an active window and a running service.
 * Stopping ends the process before its home folder goes.
 */
#include "inputmethod.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kService = QStringLiteral("org.fcitx.Fcitx5");

// A failed mkpath is not reported by itself; it shows up as a failed open, and a short write also
// gives false.
bool writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Copies a deployed rime folder with its times, so rime finds its build newer than its sources and
// only checks it instead of compiling the dictionary again.
bool copyTree(const QString& from, const QString& to)
{
    // The iterator may hand out a file before or after its folder, so the parent is made again for
    // each file. QFile::copy refuses an existing target, so the destination must not already hold
    // any of these files.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        // The path below the source root is kept: with from "/a" and to "/b", "/a/build/x" becomes
        // "/b/build/x".
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            return false;
        // setFileTime works only on an open file. ReadWrite leaves the copied contents alone,
        // where WriteOnly would truncate them.
        QFile copied(target);
        if (copied.open(QIODevice::ReadWrite))
            copied.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
    }
    return true;
}

// Blocks for at most 5 seconds. A failure comes back as an error message, which the callers that
// wrap it in a QDBusReply see as an invalid reply.
QDBusMessage controllerCall(const QString& method)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/controller"), QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

} // namespace

PrivateInputMethod::~PrivateInputMethod()
{
    stop();
}

// Fills the home folder before fcitx5 starts; m_home must already be valid, and why must not be
// null because failures write through it.
bool PrivateInputMethod::writeProfile(QString* why)
{
    // These two folders must match the XDG_CONFIG_HOME and XDG_DATA_HOME that start() gives the
    // process, or fcitx5 would not find the files.
    const QString home = m_home->path();
    const QString config = home + QStringLiteral("/.config/fcitx5/");
    const QString data = home + QStringLiteral("/.local/share/fcitx5/");
    // One group: the plain keyboard while off, rime while on; Ctrl+Space between them.
    const QByteArray profile = "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=rime\n\n"
                               "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                               "[Groups/0/Items/1]\nName=rime\nLayout=\n\n"
                               "[GroupOrder]\n0=Default\n";
    const QByteArray settings = "[Hotkey/TriggerKeys]\n0=Control+space\n\n"
                                "[Behavior]\nShareInputState=No\nPreeditEnabledByDefault=True\n"
                                "ShowInputMethodInformation=False\n";
    // rime starts with fcitx5 instead of at the first switch, so its deployment begins at once.
    QFile addon(QStringLiteral("/usr/share/fcitx5/addon/rime.conf"));
    // Stays empty when the system file cannot be read, and then no override is written below.
    QByteArray rimeAddon;
    if (addon.open(QIODevice::ReadOnly))
        rimeAddon = addon.readAll().replace("OnDemand=True", "OnDemand=False");
    const QByteArray schemas = "patch:\n  schema_list:\n    - schema: cangjie5\n";

    const QString rime = data + QStringLiteral("rime");
    const QString deployed = QStringLiteral(LUM_RIME_DEPLOYED);
    // user.yaml marks a folder that rime has already deployed. Without it nothing is copied, and
    // rime has to build its schema itself while start() keeps probing.
    if (QFileInfo::exists(deployed + QStringLiteral("/user.yaml")) && !copyTree(deployed, rime)) {
        *why = QStringLiteral("cannot copy the deployed rime folder %1").arg(deployed);
        return false;
    }
    if (!writeFile(config + QStringLiteral("profile"), profile) ||
        !writeFile(config + QStringLiteral("config"), settings) ||
        (!rimeAddon.isEmpty() && !writeFile(data + QStringLiteral("addon/rime.conf"), rimeAddon))) {
        *why = QStringLiteral("cannot write the fcitx5 profile in %1").arg(home);
        return false;
    }
    // Runs after the copy so that a schema list brought along with it is kept: a rewritten one
    // would be newer than the build and undo the preserved times.
    if (!QFileInfo::exists(rime + QStringLiteral("/default.custom.yaml")) &&
        !writeFile(rime + QStringLiteral("/default.custom.yaml"), schemas)) {
        *why = QStringLiteral("cannot write the rime schema list");
        return false;
    }
    return true;
}

bool PrivateInputMethod::start(QString* why, int timeoutMs)
{
    QString ignored;
    if (!why)
        why = &ignored;
    // One deadline spans the wait for the bus, the switching and the probing: with 60000 ms, a
    // service that appears after 20000 leaves about 40000 for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || qEnvironmentVariable("QT_IM_MODULE") != QLatin1String("fcitx")) {
        *why = QStringLiteral("run the test under dbus-run-session with QT_IM_MODULE=fcitx");
        return false;
    }
    // A service already there would answer the controller calls in place of the private one.
    if (bus.interface()->isServiceRegistered(kService)) {
        *why = QStringLiteral("another fcitx5 already owns this session bus");
        return false;
    }
    m_home = std::make_unique<QTemporaryDir>();
    if (!m_home->isValid() || !writeProfile(why))
        return false;

    // The XDG variables are set as well as HOME because inherited values would take precedence and
    // lead fcitx5 to the user's own profile.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = m_home->path();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    // rime's own trace only from warnings up.
    env.insert(QStringLiteral("GLOG_minloglevel"), QStringLiteral("1"));
    // Removed for the child only; the test process keeps the variable.
    env.remove(QStringLiteral("QT_IM_MODULE"));

    // Watcher and spy exist before the process starts, so its registration cannot be missed.
    QDBusServiceWatcher watcher(kService, bus, QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);

    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral("fcitx5"),
                     {QStringLiteral("--disable=all"),
                      QStringLiteral("--enable=dbus,dbusfrontend,keyboard,rime,xcb,classicui")});
    if (!m_process->waitForStarted(10000)) {
        *why = QStringLiteral("fcitx5 does not start: %1").arg(m_process->errorString());
        return false;
    }
    QSignalSpy ended(m_process.get(), &QProcess::finished);
    // The spy's wait wakes only for the registration, so it is cut into slices of at most 500 ms
    // to notice a process that has ended. With 200 ms left the slice is 200, and it is never below
    // 1.
    while (registered.isEmpty() && ended.isEmpty() && !deadline.hasExpired())
        registered.wait(int(std::min<qint64>(500, std::max<qint64>(1, deadline.remainingTime()))));
    if (registered.isEmpty()) {
        *why = QStringLiteral("fcitx5 did not appear on the bus:\n") + output();
        return false;
    }

    // Ready is when keys typed into a field come out as a character: until rime has deployed its
    // schema, fcitx5 hands the keys back to the field unchanged.
    QLineEdit probe;
    probe.setObjectName(QStringLiteral("inputMethodProbe"));
    probe.setWindowTitle(QStringLiteral("input method probe"));
    probe.resize(300, 40);
    probe.show();
    probe.activateWindow();
    // xdotool's keys go to whichever window has the focus, so the probe must be active before any
    // are sent.
    if (!QTest::qWaitForWindowActive(&probe)) {
        *why = QStringLiteral("the probe window did not become active");
        return false;
    }
    probe.setFocus();
    // At least one second is granted even when the wait for the bus used up the deadline.
    if (!switchOn(int(std::max<qint64>(1000, deadline.remainingTime())))) {
        *why = QStringLiteral("Ctrl+Space did not switch the input method on (state %1):\n").arg(state()) +
               output();
        return false;
    }
    const QString wanted = QStringLiteral("我");
    while (!deadline.hasExpired()) {
        probe.clear();
        // The space commits the code typed before it; without it the text would stay in
        // composition and never reach probe.text().
        pressKeys({QStringLiteral("h"), QStringLiteral("q"), QStringLiteral("i"), QStringLiteral("space")});
        if (QTest::qWaitFor([&] { return probe.text() == wanted; }, 3000))
            break;
        // Whatever came through (plain letters, a half-composed code) is cleared before the next try.
        pressKeys({QStringLiteral("Escape")});
        QTest::qWait(500);
    }
    // Judges the text and not the deadline, so a success in the last round still counts.
    if (probe.text() != wanted) {
        *why = QStringLiteral("h q i Space never gave 我 (last: \"%1\"):\n").arg(probe.text()) + output();
        return false;
    }
    // Every test window starts with the input method off, as a learner's does.
    switchOff(5000);
    return true;
}

// Asks fcitx5 to exit and kills it if it is still running after 5 seconds. The folder is removed
// last, when the process no longer writes to it. Calling it again, or without a start, does
// nothing.
void PrivateInputMethod::stop()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        controllerCall(QStringLiteral("Exit"));
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
    m_home.reset();
}

// readAll empties the process buffer, so what was read is gathered in m_output and later calls
// still return the earlier text. The limit counts bytes, not characters.
QString PrivateInputMethod::output() const
{
    if (m_process)
        m_output += m_process->readAll();
    // The end tells what went wrong; the start is the addon list.
    return QString::fromUtf8(m_output.right(6000));
}

// Blocks until xdotool exits, without running the event loop, so the field shows the result only
// once the caller waits with something like qWaitFor. A missing xdotool or a nonzero exit gives
// false.
bool PrivateInputMethod::pressKeys(const QStringList& keys)
{
    QStringList args = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    args += keys;
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// "hqi" becomes h, q, i. Named keys such as space have to be added by the caller.
QStringList PrivateInputMethod::keysOf(const QString& letters)
{
    QStringList keys;
    for (const QChar c : letters)
        keys << QString(c);
    return keys;
}

// Gives -1 when the call fails. switchTo() relies on 2 for on, 1 for off and anything not above 0
// for not ready.
int PrivateInputMethod::state() const
{
    const QDBusReply<int> reply = controllerCall(QStringLiteral("State"));
    return reply.isValid() ? reply.value() : -1;
}

QString PrivateInputMethod::currentInputMethod() const
{
    const QDBusReply<QString> reply = controllerCall(QStringLiteral("CurrentInputMethod"));
    return reply.isValid() ? reply.value() : QString();
}

bool PrivateInputMethod::switchOn(int timeoutMs)
{
    return switchTo(2, timeoutMs);
}

bool PrivateInputMethod::switchOff(int timeoutMs)
{
    return switchTo(1, timeoutMs);
}

// Ctrl+Space toggles, so the state is read before each press; pressing blindly would switch away
// from a state already reached. The deadline is checked only between rounds, and a round can wait
// 3 seconds twice, so a call with 1000 ms may take 6 seconds or more.
bool PrivateInputMethod::switchTo(int wanted, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // No focused context yet: the window's focus has not reached fcitx5.
        if (!QTest::qWaitFor([this] { return state() > 0; }, 3000))
            continue;
        if (state() == wanted)
            return true;
        pressKeys({QStringLiteral("ctrl+space")});
        if (QTest::qWaitFor([&] { return state() == wanted; }, 3000))
            return true;
    }
    // Catches a switch that took effect just after the last wait ended.
    return state() == wanted;
}
