/*
 * Sends key and mouse events to the menu windows and checks which window is shown afterwards, how
 * buttons look and lock, which choices are remembered and what reaches a prepared game. init()
 * gives the launcher fresh folders before each test, open() loads a menu and waits until it is
 * exposed, and cleanup() waits until the menus are gone again. The settings folder is shared by
 * the whole run, so the tests that change a remembered choice first set it to a known value.
 * Windows change through the event loop, so results are awaited with the QTRY macros rather than
 * read straight after a key.
 */
#include "launcherfixture.h"
#include "menus/buttonframe.h"
#include "menus/frmmain.h"
#include "menus/frmsetgame.h"
#include "menus/frmsetlang.h"
#include "play/frmexporting.h"
#include "play/frmshowswf.h"
#include "play/launchgame.h"
#include "player/movieplayer.h"
#include "preparation/launcherstate.h"
#include "preparation/musicchoice.h"
#include "preparation/schemechoice.h"
#include "ui/hotbutton.h"

#include <lumart.h>

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The hue (0-359) of the strongly coloured pixels of a picture: white, grey and transparent ones left out.
int dominantHue(const QImage& picture)
{
    // One counter for every 10 degrees of hue: a pixel of hue 217 counts in entry 21, and if that
    // entry wins the result is 215, the middle of its range.
    QList<int> counts(36, 0);
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // The saturation limit also keeps the index valid: hsvHue() is -1 for a colour without
            // hue, and such a colour has saturation 0.
            if (c.alpha() > 200 && c.hsvSaturation() > 120 && c.value() > 60)
                ++counts[c.hsvHue() / 10];
        }
    const auto most = std::max_element(counts.begin(), counts.end());
    // -1 means that no pixel was coloured strongly enough. On a tie max_element() returns the
    // first entry, so the lower hue wins.
    return *most == 0 ? -1 : int(most - counts.begin()) * 10 + 5;
}

// A real key event as the window system delivers it to the window.
void sendKey(QWidget* window, QEvent::Type type, int key, bool keypad, bool autoRepeat = false)
{
    // The event can live on the stack because sendEvent() delivers it before returning, unlike
    // postEvent(), which would take ownership of it.
    QKeyEvent event(type, key, keypad ? Qt::KeypadModifier : Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(window, &event);
}

// The keypad flag is on by default because the menus ignore the digits of the main keyboard. Both
// events have been delivered on return, but the window change they cause may still be pending, so
// callers wait for it.
void tapKey(QWidget* window, int key, bool keypad = true)
{
    sendKey(window, QEvent::KeyPress, key, keypad);
    sendKey(window, QEvent::KeyRelease, key, keypad);
}

// Closes the next message box once it is shown and keeps its text.
class BoxCatcher : public QObject
{
public:
    BoxCatcher()
    {
        // Timers keep firing inside the modal loop of a message box, so the box is found and
        // closed even while the code that raised it is still waiting for it. The catcher must
        // therefore exist before the key that raises the box is sent.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                titles << box->windowTitle();
                // Accepting hides the box, so the next tick does not record it a second time. A
                // box that follows it is caught by a later tick and appended, which keeps the
                // texts in the order shown.
                box->accept();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;
    QStringList titles;

private:
    QTimer m_timer;
};

// Counts windows on screen by object name. A window that is hidden but not yet deleted does not
// count; autoRepeatActsOnce() does its own count to include those.
int visibleWindows(const QString& name)
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            ++n;
    return n;
}

} // namespace

class tst_launchermenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void keypadNavigation_data();
    void keypadNavigation();
    void heldKeyShowsPressedAndLocks();
    void secondKeyIsIgnored();
    void autoRepeatActsOnce();
    void mouseHeldBlocksKeys();
    void missingEditorIsReported();
    void failedLaunchIgnoresKeysForASecond();
    void launchKeepsThePlayerOnScreen();
    void targetPosition_data();
    void targetPosition();
    void musicSwitchIsRememberedAndReachesTheGame();
    void quickChosenByKeypadIsRememberedAndAskedByGame2();
    void voiceKeysWearTheirCardsColours_data();
    void voiceKeysWearTheirCardsColours();

private:
    MenuWindow* open(const QString& which);
    std::unique_ptr<LauncherFixture> fx;
    QTemporaryDir m_config;
};

void tst_launchermenus::initTestCase()
{
    // The learner's settings go to a folder of the test's own, before anything reads them.
    QVERIFY(m_config.isValid());
    // Set before any launcher function runs in this process. The tests that store a choice check
    // first that the settings path lies under this folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    InitArtResources();
    // The tests expect this text as the title of the menu windows and of the message boxes.
    LauncherState.AppTitle = u"Menu"_s;
}

void tst_launchermenus::init()
{
    // The new fixture is built before the assignment destroys the previous one. The two folders
    // below must follow at once, since they would otherwise still name those of the old fixture.
    fx = std::make_unique<LauncherFixture>();
    LauncherState.AppFolder = fx->app;
    LauncherState.ScratchFolder = fx->scratch;
}

void tst_launchermenus::cleanup()
{
    // Hiding takes effect at once, but deleteLater() only acts when the event loop runs, which the
    // waits below provide. Deleting directly would change the set of windows in the middle of its
    // use.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
        w->deleteLater();
    }
    // The next test must not meet a menu left over from this one, so all three Instance() pointers
    // have to be null before it starts.
    QTRY_COMPARE_WITH_TIMEOUT(frmMain::Instance() || frmSetGame::Instance() || frmSetLang::Instance(), false,
                              5000);
    // The condition above covers the three menus only; this wait gives the other top-level windows
    // time to be deleted too.
    QTest::qWait(50);
}

// Loads the main menu for "main", the game choice for "setgame" and the voice choice for any other
// name. The result is null if the window is not exposed in time, so callers check it before use.
MenuWindow* tst_launchermenus::open(const QString& which)
{
    MenuWindow* w = nullptr;
    if (which == u"main"_s)
        w = frmMain::Load();
    else if (which == u"setgame"_s)
        w = frmSetGame::Load();
    else {
        frmSetLang* lang = frmSetLang::Load();
        // Selects Pic1, which controlsAtTheirPlaces() then expects to be visible while Pic2 is
        // not.
        lang->SetPic(1);
        w = lang;
    }
    w->ShowAt(QPoint(60, 40));
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    return w;
}

void tst_launchermenus::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("place");
    QTest::addRow("main GameFrame") << u"main"_s << u"GameFrame"_s << QPoint(184, 184);
    QTest::addRow("main EditFrame") << u"main"_s << u"EditFrame"_s << QPoint(592, 184);
    QTest::addRow("main btnHelp") << u"main"_s << u"btnHelp"_s << QPoint(939, 27);
    QTest::addRow("main btnExit") << u"main"_s << u"btnExit"_s << QPoint(971, 27);
    QTest::addRow("main SchemeFrame") << u"main"_s << u"SchemeFrame"_s << QPoint(716, 630);
    QTest::addRow("main Label4") << u"main"_s << u"Label4"_s << QPoint(668, 634);
    // Entry i belongs to the controls numbered i + 1 in both arrays: i = 3 expects Game4Frame at
    // (272, 433) and its digit Label4 at (344, 608).
    const QPoint games[] = {{120, 176}, {424, 176}, {728, 176}, {272, 433}, {576, 433}};
    const QPoint digits[] = {{192, 352}, {499, 352}, {803, 352}, {344, 608}, {651, 608}};
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("setgame Game%d", i + 1) << u"setgame"_s << u"Game%1Frame"_s.arg(i + 1) << games[i];
        QTest::addRow("setgame Label%d", i + 1) << u"setgame"_s << u"Label%1"_s.arg(i + 1) << digits[i];
    }
    QTest::addRow("setgame BackFrame") << u"setgame"_s << u"BackFrame"_s << QPoint(936, 672);
    QTest::addRow("setgame Label6") << u"setgame"_s << u"Label6"_s << QPoint(948, 708);
    QTest::addRow("setgame MusicFrame") << u"setgame"_s << u"MusicFrame"_s << QPoint(40, 684);
    QTest::addRow("setgame Label0") << u"setgame"_s << u"Label0"_s << QPoint(8, 694);
    QTest::addRow("setlang CantFrame") << u"setlang"_s << u"CantFrame"_s << QPoint(104, 496);
    QTest::addRow("setlang MandFrame") << u"setlang"_s << u"MandFrame"_s << QPoint(432, 496);
    QTest::addRow("setlang MusicFrame") << u"setlang"_s << u"MusicFrame"_s << QPoint(736, 496);
    QTest::addRow("setlang BackFrame") << u"setlang"_s << u"BackFrame"_s << QPoint(936, 672);
    // The label numbers do not follow the keys: Label2 shows key 1 under CantFrame, Label1 shows
    // key 2 under MandFrame. voiceKeysWearTheirCardsColours_data() relies on the same pairing.
    QTest::addRow("setlang Label2") << u"setlang"_s << u"Label2"_s << QPoint(176, 664);
    QTest::addRow("setlang Label1") << u"setlang"_s << u"Label1"_s << QPoint(504, 664);
    QTest::addRow("setlang Label3") << u"setlang"_s << u"Label3"_s << QPoint(811, 664);
    QTest::addRow("setlang Label6") << u"setlang"_s << u"Label6"_s << QPoint(948, 708);
}

void tst_launchermenus::controlsAtTheirPlaces()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QPoint, place);
    MenuWindow* w = open(window);
    QVERIFY(w);
    QCOMPARE(w->size(), QSize(1024, 768));
    QCOMPARE(w->windowTitle(), u"Menu"_s);
    // Controls are found by object name, so renaming one breaks its row here even if it stays in
    // place.
    auto* widget = w->findChild<QWidget*>(control);
    QVERIFY(widget);
    // pos() is relative to the parent widget, so the place where open() puts the window on the
    // screen does not matter.
    QCOMPARE(widget->pos(), place);
    QVERIFY(widget->isVisible());
    if (auto* frame = qobject_cast<ButtonFrame*>(widget)) {
        // The frame fits its button, which sits in its corner and shows a generated picture.
        QCOMPARE(frame->size(), frame->Button()->size());
        QCOMPARE(frame->Button()->pos(), QPoint(0, 0));
        QVERIFY(!frame->Button()->PictureNormal().isNull());
    }
    if (auto* label = qobject_cast<QLabel*>(widget))
        QVERIFY(!label->pixmap().isNull());
    if (window == u"setlang"_s) {
        auto* lang = static_cast<frmSetLang*>(w);
        QVERIFY(lang->Pic1->isVisible() && !lang->Pic2->isVisible());
        QCOMPARE(lang->Pic1->y(), 96);
        // Equal margins left and right, written without a division: a picture 600 wide must be at
        // x = 212, as 424 + 600 = 1024. An odd width could never meet this.
        QCOMPARE(lang->Pic1->x() * 2 + lang->Pic1->width(), 1024);
    }
}

// The last column is the object name of the window expected after the key. Where it names the
// window the row starts with, the key must do nothing.
void tst_launchermenus::keypadNavigation_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("shown");
    QTest::addRow("main: keypad 1 opens the game choice")
        << u"main"_s << int(Qt::Key_1) << true << u"frmSetGame"_s;
    QTest::addRow("main: keypad 1 without NumLock (End)")
        << u"main"_s << int(Qt::Key_End) << true << u"frmSetGame"_s;
    QTest::addRow("main: main-keyboard 1 does nothing")
        << u"main"_s << int(Qt::Key_1) << false << u"frmMain"_s;
    QTest::addRow("main: keypad 5 does nothing") << u"main"_s << int(Qt::Key_5) << true << u"frmMain"_s;
    QTest::addRow("setgame: keypad 9 returns to the main menu")
        << u"setgame"_s << int(Qt::Key_9) << true << u"frmMain"_s;
    QTest::addRow("setgame: keypad 9 without NumLock (PageUp)")
        << u"setgame"_s << int(Qt::Key_PageUp) << true << u"frmMain"_s;
    QTest::addRow("setgame: keypad 2 opens the voice choice")
        << u"setgame"_s << int(Qt::Key_2) << true << u"frmSetLang"_s;
    QTest::addRow("setgame: keypad 3 without NumLock (PageDown)")
        << u"setgame"_s << int(Qt::Key_PageDown) << true << u"frmSetLang"_s;
    QTest::addRow("setgame: main-keyboard 9 does nothing")
        << u"setgame"_s << int(Qt::Key_9) << false << u"frmSetGame"_s;
    QTest::addRow("setlang: keypad 9 returns to the game choice")
        << u"setlang"_s << int(Qt::Key_9) << true << u"frmSetGame"_s;
    QTest::addRow("setlang: keypad 5 does nothing")
        << u"setlang"_s << int(Qt::Key_5) << true << u"frmSetLang"_s;
}

void tst_launchermenus::keypadNavigation()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(QString, shown);
    MenuWindow* w = open(window);
    QVERIFY(w);
    const QPoint place = w->pos();
    // Becomes null when the window is destroyed, which tells a window that is really gone from one
    // that is only hidden.
    QPointer<MenuWindow> old(w);
    tapKey(w, key, keypad);
    QTRY_COMPARE(visibleWindows(shown), 1);
    if (shown != w->objectName()) {
        QTRY_VERIFY(!old);
        // The new window must open exactly where the old one stood, so that the launcher seems to
        // stay in place while its menus change.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == shown)
                QCOMPARE(t->pos(), place);
    } else {
        // The expected window was visible from the start, so the wait above passed at once. The
        // pause gives an unwanted window change time to happen before the old window is checked.
        QTest::qWait(100);
        QVERIFY(old && old->isVisible());
        // Neither an ignored key nor a released one may remain held, or it would block the keys
        // after it.
        QCOMPARE(old->HeldKey(), 0);
    }
    if (shown == u"frmSetLang"_s && window == u"setgame"_s) {
        // Exactly one of the two pictures is shown, whichever game was chosen.
        QVERIFY(frmSetLang::Instance()->Pic1->isVisible() != frmSetLang::Instance()->Pic2->isVisible());
        // Two rows get here: Key_2 must have stored game 2, and Key_PageDown, which is keypad 3
        // without NumLock, game 3.
        QCOMPARE(frmExporting::pGame, key == Qt::Key_2 ? 2 : 3);
    }
}

// A press only marks the button and locks the others; the action waits for the release. The test
// stops between the two events to look at that state.
void tst_launchermenus::heldKeyShowsPressedAndLocks()
{
    MenuWindow* w = open(u"main"_s);
    QVERIFY(w);
    HotButton* game = w->ButtonForDigit(1);
    HotButton* edit = w->ButtonForDigit(2);
    sendKey(w, QEvent::KeyPress, Qt::Key_1, true);
    QCOMPARE(w->HeldKey(), int(Qt::Key_1));
    QCOMPARE(game->CurrentFace(), HotButton::FaceDown);
    QCOMPARE(edit->CurrentFace(), HotButton::FaceNormal);
    // The buttons without a digit are locked as well, so the mouse cannot start a second action
    // while the key is down.
    QVERIFY(!w->findChild<HotButton*>(u"btnHelp"_s)->isEnabled());
    QVERIFY(!w->findChild<HotButton*>(u"btnExit"_s)->isEnabled());
    QVERIFY(!w->Frame(u"EditFrame"_s)->Enabled());
    // While the key is held a click on another button does nothing.
    QTest::mouseClick(edit, Qt::LeftButton);
    // A click that wrongly got through would act by way of the event loop, so it gets time to show
    // before the main menu is counted.
    QTest::qWait(50);
    QCOMPARE(visibleWindows(u"frmMain"_s), 1);
    sendKey(w, QEvent::KeyRelease, Qt::Key_1, true);
    QTRY_COMPARE(visibleWindows(u"frmSetGame"_s), 1);
    QCOMPARE(visibleWindows(u"frmMain"_s), 0);
}

// The first key keeps the window until its own release. Here 9 is down when 2 is pressed and let
// go: neither event of 2 acts or frees the hold, and only the release of 9 changes the window.
void tst_launchermenus::secondKeyIsIgnored()
{
    MenuWindow* w = open(u"setgame"_s);
    QVERIFY(w);
    sendKey(w, QEvent::KeyPress, Qt::Key_9, true);
    sendKey(w, QEvent::KeyPress, Qt::Key_2, true);
    QCOMPARE(w->HeldKey(), int(Qt::Key_9));
    QCOMPARE(w->ButtonForDigit(2)->CurrentFace(), HotButton::FaceNormal);
    sendKey(w, QEvent::KeyRelease, Qt::Key_2, true);
    QTest::qWait(50);
    QCOMPARE(visibleWindows(u"frmSetLang"_s), 0);
    QCOMPARE(w->HeldKey(), int(Qt::Key_9));
    sendKey(w, QEvent::KeyRelease, Qt::Key_9, true);
    QTRY_COMPARE(visibleWindows(u"frmMain"_s), 1);
    QCOMPARE(visibleWindows(u"frmSetLang"_s), 0);
}

void tst_launchermenus::autoRepeatActsOnce()
{
    MenuWindow* w = open(u"main"_s);
    QVERIFY(w);
    sendKey(w, QEvent::KeyPress, Qt::Key_1, true);
    // Auto-repeat can arrive as pairs of release and press, each marked as a repeat. A release so
    // marked must not count as letting go; otherwise the first pair would already open the game
    // choice.
    for (int i = 0; i < 3; ++i) {
        sendKey(w, QEvent::KeyRelease, Qt::Key_1, true, true);
        sendKey(w, QEvent::KeyPress, Qt::Key_1, true, true);
    }
    QCOMPARE(visibleWindows(u"frmSetGame"_s), 0);
    QCOMPARE(w->ButtonForDigit(1)->CurrentFace(), HotButton::FaceDown);
    sendKey(w, QEvent::KeyRelease, Qt::Key_1, true);
    QTRY_COMPARE(visibleWindows(u"frmSetGame"_s), 1);
    // A second window opened by a repeat might come later than the first, so it gets time to
    // appear before the count.
    QTest::qWait(100);
    // One game choice, not a second one opened by a repeat.
    int loaded = 0;
    // Hidden windows count here too, since a second game choice would be wrong even if it were
    // never shown. The comparison adds 1 or 0.
    for (QWidget* t : QApplication::topLevelWidgets())
        loaded += t->objectName() == u"frmSetGame"_s;
    QCOMPARE(loaded, 1);
}

void tst_launchermenus::mouseHeldBlocksKeys()
{
    MenuWindow* w = open(u"main"_s);
    QVERIFY(w);
    HotButton* help = w->findChild<HotButton*>(u"btnHelp"_s);
    // Pressed on the close button and dragged off it, so its release clicks nothing.
    QTest::mousePress(help, Qt::LeftButton);
    QVERIFY(w->MouseHeld());
    // Press and release both fall within the time the mouse button is down. The key must not be
    // stored as held either, or the tap after the mouse release would be taken for a second key.
    tapKey(w, Qt::Key_1);
    QTest::qWait(50);
    QCOMPARE(visibleWindows(u"frmSetGame"_s), 0);
    QCOMPARE(w->HeldKey(), 0);
    // The point is in the coordinates of the help button: 50 pixels left of it and 200 down, so
    // outside it.
    QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(-50, 200));
    QVERIFY(!w->MouseHeld());
    tapKey(w, Qt::Key_1);
    QTRY_COMPARE(visibleWindows(u"frmSetGame"_s), 1);
}

void tst_launchermenus::missingEditorIsReported()
{
    MenuWindow* w = open(u"main"_s);
    QVERIFY(w);
    // Created before the key, because the box may be open while tapKey() is still running.
    BoxCatcher boxes;
    tapKey(w, Qt::Key_2);
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The path is joined to the folder without a separator, so fx->app has to end with a slash.
    QCOMPARE(boxes.texts.first(), u"File not exists: "_s + fx->app + u"LUMcreator/LUMCreator"_s);
    QCOMPARE(boxes.titles.first(), u"Menu"_s);
    // Reporting the error must also undo what the key press did: the button face, the locks on the
    // other buttons and frames, and the held key.
    QCOMPARE(w->ButtonForDigit(2)->CurrentFace(), HotButton::FaceNormal);
    QVERIFY(w->findChild<HotButton*>(u"btnExit"_s)->isEnabled());
    QVERIFY(w->Frame(u"GameFrame"_s)->Enabled());
    QCOMPARE(w->HeldKey(), 0);
    // All buttons react again.
    tapKey(w, Qt::Key_1);
    QTRY_COMPARE(visibleWindows(u"frmSetGame"_s), 1);
}

void tst_launchermenus::failedLaunchIgnoresKeysForASecond()
{
    // No game-4 question file: the preparation fails with its message and the launcher's.
    MenuWindow* w = open(u"setgame"_s);
    QVERIFY(w);
    BoxCatcher boxes;
    tapKey(w, Qt::Key_4);
    // Two boxes come one after the other, first that of the preparation with the cause, then that
    // of the launcher. The catcher has to close the first before the second can be counted.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 2, 10000);
    QCOMPARE(boxes.texts.at(0), u"Cannot find game4 data."_s);
    QVERIFY(boxes.texts.at(1).startsWith(u"注意：無法匯出遊戲。"_s));
    QVERIFY(w->isVisible());
    // The pause is still on once the boxes are closed, so keys pressed meanwhile do not act on the
    // menu. Keypad 9 serves as the probe, as it returns to the main menu at any other time.
    QVERIFY(w->Launching());
    tapKey(w, Qt::Key_9);
    QTest::qWait(50);
    QCOMPARE(visibleWindows(u"frmMain"_s), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!w->Launching(), 2000);
    tapKey(w, Qt::Key_9);
    QTRY_COMPARE(visibleWindows(u"frmMain"_s), 1);
}

void tst_launchermenus::launchKeepsThePlayerOnScreen()
{
    // Game 4 needs its question file; without one the preparation stops with a message, as in
    // failedLaunchIgnoresKeysForASecond().
    fx->questionFile(4, LauncherFixture::characters(20));
    MenuWindow* w = open(u"setgame"_s);
    QVERIFY(w);
    const QRect screen = w->screen()->geometry();
    // Places the menu partly beyond the right and top edges, so that the player has to be moved to
    // fit. On a screen 1920 wide the menu stands at (1620, -50) and the player is expected at
    // (896, 0), as 1920 - 1024 = 896.
    w->move(screen.width() - 300, -50);
    QTest::qWait(50);
    // The preparation runs in the busy window both programs share: modal over the menu, with the
    // launcher's picture and a progress bar. Looked at from a timer while its modal loop runs.
    struct
    {
        bool seen = false;
        bool modal = false;
        bool exportingShown = false;
        bool loadingShown = false;
        bool barShown = false;
    } look;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // frmLoading::Instance() also gives access to the launcher's own busy window, which is a
        // frmExporting. The cast yields null while there is none or if it is of another type.
        auto* busy = qobject_cast<frmExporting*>(frmLoading::Instance());
        // Only the first tick that finds the window visible is recorded, so its closing later
        // cannot overwrite the result.
        if (look.seen || !busy || !busy->isVisible())
            return;
        look.seen = true;
        look.modal = busy->isModal() && QApplication::activeModalWidget() == busy;
        look.exportingShown = busy->findChild<QLabel*>(u"ImgExporting"_s)->isVisible();
        look.loadingShown = busy->findChild<QLabel*>(u"ImgLoading"_s)->isVisible();
        look.barShown = busy->ProgressBar()->isVisible();
    });
    // Started before the key, because the busy window comes and goes while the launch runs and
    // could not be examined afterwards.
    poll.start();
    tapKey(w, Qt::Key_4);
    QTRY_VERIFY_WITH_TIMEOUT(frmShowSwf::Instance() && frmShowSwf::Instance()->isVisible(), 10000);
    frmShowSwf* player = frmShowSwf::Instance();
    QCOMPARE(player->windowTitle(), u"Game4"_s);
    QCOMPARE(player->pos(), QPoint(screen.width() - 1024, 0));
    QCOMPARE(player->MoviePath, fx->scratch + u"game001/start.swf"_s);
    QVERIFY(!w->isVisible());
    QVERIFY(look.seen);
    QVERIFY(look.modal);
    QVERIFY(look.exportingShown);
    QVERIFY(!look.loadingShown);
    QVERIFY(look.barShown);
    // The busy window must be gone by the time the player is shown, or it would remain modal over
    // the game.
    QVERIFY(!frmLoading::Instance());
    // Leaving the game brings the game choice back at the player's place.
    QVERIFY(player->swf->waitForLoaded());
    // Runs inside the page, so it stands for the game's own request to quit; it needs the loaded
    // page, hence the wait before it.
    player->swf->evaluateJavaScript(u"fscommand('QUIT', '')"_s);
    QTRY_VERIFY(frmSetGame::Instance() && frmSetGame::Instance()->isVisible());
    QCOMPARE(frmSetGame::Instance()->pos(), QPoint(screen.width() - 1024, 0));
    QTRY_VERIFY(!frmShowSwf::Instance());
}

void tst_launchermenus::targetPosition_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("expected");
    QTest::addRow("on screen stays") << QPoint(100, 50) << QPoint(100, 50);
    QTest::addRow("negative becomes 0") << QPoint(-30, -5) << QPoint(0, 0);
    QTest::addRow("past the right edge") << QPoint(400, 10) << QPoint(256, 10);
    QTest::addRow("past the bottom edge") << QPoint(0, 600) << QPoint(0, 256);
}

void tst_launchermenus::targetPosition()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, expected);
    // The 1024 x 768 window fits the 1280 x 1024 screen up to x = 1280 - 1024 = 256 and y = 1024 -
    // 768 = 256. So (400, 10) becomes (256, 10), while negative values rise to 0.
    QCOMPARE(TargetPosition(from, QSize(1024, 768), QRect(0, 0, 1280, 1024)), expected);
}

int main(int argc, char* argv[])
{
    // Qt WebEngine, which shows the games, needs shared OpenGL contexts, and the attribute must be
    // set before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The tests often leave no window visible for a moment, between two menus or in cleanup().
    // That must not make the application quit in the middle of a run.
    QApplication::setQuitOnLastWindowClosed(false);
    tst_launchermenus test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_launchermenus.moc"

// Keypad 0 on the game choice turns the music off and on; the choice outlives the window, and the next
// game gets the tune or not accordingly.
void tst_launchermenus::musicSwitchIsRememberedAndReachesTheGame()
{
    // Checked before the first write, so that the test can never change the settings of the person
    // who runs it.
    QVERIFY(LauncherSettingsPath().startsWith(m_config.path()));
    // A known start, whatever an earlier test or run of this function stored.
    SetMusicWanted(true);
    MenuWindow* w = open(u"setgame"_s);
    QVERIFY(w);
    auto* music = w->findChild<ButtonFrame*>(u"MusicFrame"_s);
    QVERIFY(music && music->isVisible());
    QCOMPARE(music->Button()->toolTip(), u"關掉背景音樂"_s);
    // Kept as an image so that the pictures can be compared by their pixels after the switch.
    const QImage onPicture = music->Button()->PictureNormal().toImage();
    QVERIFY(!onPicture.isNull());

    tapKey(w, Qt::Key_0);
    QTRY_VERIFY(!MusicWanted());
    QCOMPARE(music->Button()->toolTip(), u"播放背景音樂"_s);
    QVERIFY(music->Button()->PictureNormal().toImage() != onPicture);

    // A new window shows the remembered choice.
    w->Unload();
    QTRY_VERIFY(!frmSetGame::Instance());
    w = open(u"setgame"_s);
    QVERIFY(w);
    music = w->findChild<ButtonFrame*>(u"MusicFrame"_s);
    QCOMPARE(music->Button()->toolTip(), u"播放背景音樂"_s);

    // Off: the game is prepared without the tune; on again: with it.
    fx->questionFile(4, LauncherFixture::characters(20));
    QVERIFY(fx->write(u"data/GameData/bgm.mp3"_s, "ID3 tune"));
    // The music is already off here, so the first round plays without touching the switch and the
    // second turns it on with keypad 0.
    for (const bool on : {false, true}) {
        if (on) {
            // After a game the choice takes keys again once its launch pause is over.
            QTRY_VERIFY_WITH_TIMEOUT(!w->Launching(), 5000);
            tapKey(w, Qt::Key_0);
            QTRY_VERIFY(MusicWanted());
        }
        tapKey(w, Qt::Key_4);
        QTRY_VERIFY_WITH_TIMEOUT(frmShowSwf::Instance() && frmShowSwf::Instance()->isVisible(), 10000);
        const QString folder = QFileInfo(frmShowSwf::Instance()->MoviePath).absolutePath() + u"/"_s;
        QCOMPARE(QFile::exists(folder + u"data/bgm.mp3"_s), on);
        // The tune's file and its mention in typing.xml must agree: both present with the music
        // on, both absent with it off.
        QCOMPARE(fx->read(folder + u"data/typing.xml"_s).contains("bgm=\"bgm.mp3\""), on);
        QVERIFY(frmShowSwf::Instance()->swf->waitForLoaded());
        frmShowSwf::Instance()->swf->evaluateJavaScript(u"fscommand('QUIT', '')"_s);
        QTRY_VERIFY(frmSetGame::Instance() && frmSetGame::Instance()->isVisible());
        // The old player must be gone before the next round, which would otherwise take it for the
        // new game and examine the wrong folder.
        QTRY_VERIFY(!frmShowSwf::Instance());
        // Leaving a game brings up the game choice anew, so the next round must use this window
        // and not the one that launched the game.
        w = frmSetGame::Instance();
    }
}

// Keypad 4 on the main menu switches games 2 and 3 to Quick; the choice outlives the window and the next
// game 2 asks, for each character, the first and last letters of its Cangjie codes.
void tst_launchermenus::quickChosenByKeypadIsRememberedAndAskedByGame2()
{
    QVERIFY(LauncherSettingsPath().startsWith(m_config.path()));
    SetSchemeWanted(InputScheme::Cangjie);
    MenuWindow* w = open(u"main"_s);
    QVERIFY(w);
    auto* scheme = w->findChild<ButtonFrame*>(u"SchemeFrame"_s);
    QVERIFY(scheme && scheme->isVisible());
    QCOMPARE(scheme->Button()->toolTip(), u"遊戲 2、3 改用速成碼"_s);
    const QImage cangjiePicture = scheme->Button()->PictureNormal().toImage();
    QVERIFY(!cangjiePicture.isNull());

    tapKey(w, Qt::Key_4);
    QTRY_COMPARE(SchemeWanted(), InputScheme::Quick);
    QCOMPARE(scheme->Button()->toolTip(), u"遊戲 2、3 改用倉頡碼"_s);
    QVERIFY(scheme->Button()->PictureNormal().toImage() != cangjiePicture);
    QVERIFY(w->isVisible());

    // A new window shows the remembered choice.
    w->Unload();
    QTRY_VERIFY(!frmMain::Instance());
    w = open(u"main"_s);
    QVERIFY(w);
    QCOMPARE(w->findChild<ButtonFrame*>(u"SchemeFrame"_s)->Button()->toolTip(), u"遊戲 2、3 改用倉頡碼"_s);

    // Character i has the code letter i, "q", "k", letter i+1.
    const QStringList chars = LauncherFixture::characters(20);
    QList<CodeRow> rows;
    QHash<QString, QString> quick;
    for (int i = 0; i < chars.size(); ++i) {
        // With i = 0 the full code is "aqkb" and the Quick answer "ab"; with i = 19 they are
        // "tqku" and "tu". Full and Quick codes thus always differ, and 20 characters stay within
        // the alphabet.
        const QChar first(u'a' + i);
        const QChar last(u'a' + i + 1);
        rows.append({chars.at(i), QString(first) + u"qk"_s + last});
        quick.insert(chars.at(i), QString(first) + last);
    }
    fx->database(u"lum_char.db"_s, u"Char"_s, rows);
    fx->questionFile(2, chars);

    // Main menu 1, game choice 2, voice choice 3 (no voice): the game is prepared and played.
    tapKey(w, Qt::Key_1);
    QTRY_VERIFY(frmSetGame::Instance() && frmSetGame::Instance()->isVisible());
    tapKey(frmSetGame::Instance(), Qt::Key_2);
    QTRY_VERIFY(frmSetLang::Instance() && frmSetLang::Instance()->isVisible());
    tapKey(frmSetLang::Instance(), Qt::Key_3);
    QTRY_VERIFY_WITH_TIMEOUT(frmShowSwf::Instance() && frmShowSwf::Instance()->isVisible(), 10000);
    const QString folder = QFileInfo(frmShowSwf::Instance()->MoviePath).absolutePath() + u"/"_s;
    const QString xml = QString::fromUtf8(fx->read(folder + u"data/typing.xml"_s));
    QVERIFY2(xml.contains(u"<game scheme=\"quick\" voice=\"mute\"/>"_s), qPrintable(xml));
    int questions = 0;
    for (const QString& line : xml.split(u"\r\n"_s)) {
        if (!line.trimmed().startsWith(u"<question "_s))
            continue;
        ++questions;
        // Takes the text after the attribute's opening quote and cuts it at the next quote: a line
        // with ans="ab" gives ab.
        const QString qn = line.section(u" qn=\""_s, 1).section(u'"', 0, 0);
        const QString ans = line.section(u" ans=\""_s, 1).section(u'"', 0, 0);
        QVERIFY2(quick.contains(qn), qPrintable(line));
        QCOMPARE(ans, quick.value(qn));
    }
    // Without this count a file with no question lines would pass, as the loop would have compared
    // nothing.
    QCOMPARE(questions, 20);
    QVERIFY(frmShowSwf::Instance()->swf->waitForLoaded());
    frmShowSwf::Instance()->swf->evaluateJavaScript(u"fscommand('QUIT', '')"_s);
    QTRY_VERIFY(!frmShowSwf::Instance());
    // Puts the stored choice back, because the settings folder is shared with the tests that run
    // after this one.
    SetSchemeWanted(InputScheme::Cangjie);
}

void tst_launchermenus::voiceKeysWearTheirCardsColours_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("key");
    QTest::addRow("1 under Cantonese") << u"CantFrame"_s << u"Label2"_s;
    QTest::addRow("2 under Mandarin") << u"MandFrame"_s << u"Label1"_s;
    QTest::addRow("3 under no voice") << u"MusicFrame"_s << u"Label3"_s;
}

// Each key's cap is drawn in the colour of the card above it, so a child matches them at a glance.
void tst_launchermenus::voiceKeysWearTheirCardsColours()
{
    QFETCH(QString, card);
    QFETCH(QString, key);
    MenuWindow* w = open(u"setlang"_s);
    QVERIFY(w);
    auto* frame = w->findChild<ButtonFrame*>(card);
    auto* label = w->findChild<QLabel*>(key);
    QVERIFY(frame && label);
    const int cardHue = dominantHue(frame->Button()->PictureNormal().toImage());
    const int keyHue = dominantHue(label->pixmap().toImage());
    QVERIFY(cardHue >= 0 && keyHue >= 0);
    const int apart = std::abs(cardHue - keyHue);
    // Hue is a circle, so the shorter way round counts: 355 and 5 are 350 apart one way but 10 the
    // other. dominantHue() returns steps of 10, so the limit allows a difference of two steps.
    QVERIFY2(std::min(apart, 360 - apart) <= 20, qPrintable(u"card hue %1, key hue %2"_s.arg(cardHue).arg(keyHue)));
    // The key sits below its card, within the card's width.
    const QRect cardRect = frame->geometry();
    const QRect keyRect = label->geometry();
    // The key may overlap the lower edge of its card a little. With the card at y = 496 and the
    // key at y = 664, the card may be up to 177 pixels high.
    QVERIFY(keyRect.top() >= cardRect.bottom() - 8);
    QVERIFY(keyRect.left() >= cardRect.left() && keyRect.right() <= cardRect.right());
}
