// The picture button on a real X screen: faces, cursor and the order of its events for real pointer
// moves (QTest warps the X pointer) and mouse presses and releases.
#include "ui/hotbutton.h"

#include <QCursor>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// One flat colour per picture lets a single pixel tell which face is showing.
QPixmap Solid(QSize size, QColor color)
{
    // A pixmap made from a size alone holds undefined pixels until it is filled.
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

const QSize kFaceSize(40, 30);
const QColor kNormal(Qt::red);
const QColor kHot(Qt::green);
const QColor kDown(Qt::blue);
const QColor kDisabled(Qt::gray);

// Samples the top left pixel of the picture the button has currently chosen. This reads the
// button's choice, not the screen; painting() covers what is actually drawn.
QColor FaceColour(const HotButton& button)
{
    return button.CurrentPicture().toImage().pixelColor(0, 0);
}

} // namespace

// init() builds a fresh host and button before each test function or data row, and its connections
// write every mouse signal into log as text. A test then drives the button and compares log, so
// one comparison checks which signals came, with what arguments and in what order. Hover changes
// reach the button through the event loop and are awaited with QTRY macros, while QTest presses
// and releases are delivered at once and compared directly.
class tst_HotButton : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> host;
    // Not owned here: the button is a child of host and is deleted with it.
    HotButton* button = nullptr;
    QStringList log;

    // A parking place for the pointer, away from the host window.
    void ParkPointer()
    {
        // Taken from the real geometry in case the window was placed elsewhere. At the requested
        // 200,200 with size 300x200, bottomRight() is 499,399 and the pointer parks at 559,459,
        // which must lie on the screen.
        const QPoint park = host->geometry().bottomRight() + QPoint(60, 60);
        QCursor::setPos(park);
        QTRY_COMPARE(QCursor::pos(), park);
        // The pointer's arrival does not mean the button has handled its leaving, so pending
        // events get time to run.
        QTest::qWait(30);
    }
    // Takes button coordinates, which may lie outside the button. The hover signal can arrive
    // later, so callers wait for it.
    void PointAt(const QPoint& inButton) { QTest::mouseMove(button, inButton); }

private slots:
    void init()
    {
        host = std::make_unique<QWidget>();
        host->setGeometry(200, 200, 300, 200);
        button = new HotButton(host.get());
        button->SetPictureHot(Solid(kFaceSize, kHot));
        button->SetPictureDown(Solid(kFaceSize, kDown));
        button->SetPictureDisabled(Solid(kFaceSize, kDisabled));
        button->SetPictureNormal(Solid(kFaceSize, kNormal));
        button->move(100, 80);
        // QTest runs all functions on one test object, so entries from the previous test would
        // still be here.
        log.clear();
        connect(button, &HotButton::Click, this, [this] { log << QStringLiteral("Click"); });
        connect(button, &HotButton::MouseIn, this, [this] { log << QStringLiteral("MouseIn"); });
        connect(button, &HotButton::MouseOut, this, [this] { log << QStringLiteral("MouseOut"); });
        // The numbers are formatted without trailing zeros, so a float of 20.0 is logged as "20"
        // and the expected strings can use whole numbers.
        connect(button, &HotButton::MouseDown, this, [this](int b, int s, float x, float y) {
            log << QStringLiteral("MouseDown %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        });
        connect(button, &HotButton::MouseUp, this, [this](int b, int s, float x, float y) {
            log << QStringLiteral("MouseUp %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y);
        });
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        ParkPointer();
        // Drops whatever showing the window and parking the pointer raised, for example when the
        // previous test left the pointer where the new button appears.
        log.clear();
    }

    void cleanup()
    {
        // Deletes the button too, and its signal connections with it, so the pointer must be
        // cleared afterwards.
        host.reset();
        button = nullptr;
    }

    void normalPictureFixesTheSize()
    {
        QCOMPARE(button->size(), kFaceSize);
        button->SetPictureHot(Solid(QSize(80, 80), kHot));
        button->SetPictureDown(Solid(QSize(80, 80), kDown));
        button->SetPictureDisabled(Solid(QSize(80, 80), kDisabled));
        QCOMPARE(button->size(), kFaceSize);
        button->SetPictureNormal(Solid(QSize(61, 17), kNormal));
        QCOMPARE(button->size(), QSize(61, 17));
    }

    void changeBmp_data()
    {
        QTest::addColumn<int>("pictureId");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<int>("cursor");
        QTest::newRow("-1 shows the disabled face and the arrow") << -1 << kDisabled << int(Qt::ArrowCursor);
        QTest::newRow("0 shows the normal face and the hand") << 0 << kNormal << int(Qt::PointingHandCursor);
        QTest::newRow("1 shows the hot face") << 1 << kHot << int(Qt::PointingHandCursor);
        QTest::newRow("2 shows the down face") << 2 << kDown << int(Qt::PointingHandCursor);
        QTest::newRow("3 shows the hot face") << 3 << kHot << int(Qt::PointingHandCursor);
    }
    void changeBmp()
    {
        QFETCH(int, pictureId);
        QFETCH(QColor, face);
        QFETCH(int, cursor);
        button->ChangeBmp(pictureId);
        QCOMPARE(FaceColour(*button), face);
        QCOMPARE(int(button->CursorShape()), cursor);
        // A host changing the face raises nothing.
        QVERIFY(log.isEmpty());
        button->ChangeBmp(0);
        QCOMPARE(FaceColour(*button), kNormal);
    }

    // An unknown id keeps the face but still sets the hand cursor. After -1, the value 42 leaves
    // the disabled face showing under a hand, so the cursor follows the id passed, not the face.
    void changeBmpOtherValueKeepsTheFace()
    {
        button->ChangeBmp(2);
        button->ChangeBmp(7);
        QCOMPARE(FaceColour(*button), kDown);
        QCOMPARE(button->CursorShape(), Qt::PointingHandCursor);
        button->ChangeBmp(-1);
        button->ChangeBmp(42);
        QCOMPARE(FaceColour(*button), kDisabled);
        QCOMPARE(button->CursorShape(), Qt::PointingHandCursor);
    }

    void onlyNormalPictureShowsInEveryState()
    {
        // A local child of host: it is destroyed at the end of this function, before cleanup()
        // resets host, so it is not deleted twice.
        HotButton plain(host.get());
        plain.SetPictureNormal(Solid(kFaceSize, kNormal));
        for (int id : {-1, 1, 2, 3}) {
            plain.ChangeBmp(id);
            QCOMPARE(FaceColour(plain), kNormal);
        }
        plain.SetEnabled(false);
        QCOMPARE(FaceColour(plain), kNormal);
        QCOMPARE(plain.CursorShape(), Qt::ArrowCursor);
    }

    void pressCycleClicks()
    {
        PointAt(QPoint(20, 15));
        QTRY_COMPARE(log, QStringList{QStringLiteral("MouseIn")});
        QCOMPARE(FaceColour(*button), kHot);

        // Shift is held for the press but not for the release, so the second number goes from 1 to
        // 0. The differing positions show that each signal carries its own event's point.
        QTest::mousePress(button, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 15));
        QCOMPARE(FaceColour(*button), kDown);
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(21, 16));
        QCOMPARE(log, (QStringList{QStringLiteral("MouseIn"), QStringLiteral("MouseDown 1 1 20 15"),
                                   QStringLiteral("MouseUp 1 0 21 16"), QStringLiteral("Click")}));
        QCOMPARE(FaceColour(*button), kHot);

        ParkPointer();
        // Four entries are already logged, so the fifth is the MouseOut from parking.
        QTRY_COMPARE(log.size(), 5);
        QCOMPARE(log.last(), QStringLiteral("MouseOut"));
        QCOMPARE(FaceColour(*button), kNormal);
    }

    // The button is 40x30, so its last pixel is 39,29. The right and bottom limits are inclusive
    // of the size itself: x = 40 or y = 30 still clicks, while x = 41 or y = -1 does not.
    void releasePosition_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QColor>("face");
        const QStringList click{QStringLiteral("Click")};
        const QStringList out{QStringLiteral("MouseOut")};
        QTest::newRow("release inside clicks") << QPoint(39, 29) << click << kHot;
        QTest::newRow("release one pixel right still clicks") << QPoint(40, 10) << click << kHot;
        QTest::newRow("release one pixel below still clicks") << QPoint(10, 30) << click << kHot;
        QTest::newRow("release two pixels right is a drag out") << QPoint(41, 10) << out << kNormal;
        QTest::newRow("release above is a drag out") << QPoint(10, -1) << out << kNormal;
        QTest::newRow("release far away is a drag out") << QPoint(200, 100) << out << kNormal;
    }
    void releasePosition()
    {
        QFETCH(QPoint, release);
        QFETCH(QStringList, after);
        QFETCH(QColor, face);
        PointAt(QPoint(10, 10));
        QTRY_COMPARE(log, QStringList{QStringLiteral("MouseIn")});
        log.clear();
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseMove(button, release);
        // Moves with the button held raise nothing.
        QCOMPARE(log, QStringList{QStringLiteral("MouseDown 1 0 10 10")});
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, release);
        // MouseUp is expected before the outcome in each row. For the release at 41,10 the full
        // log is "MouseDown 1 0 10 10", "MouseUp 1 0 41 10", "MouseOut".
        QStringList expected{QStringLiteral("MouseDown 1 0 10 10"),
                             QStringLiteral("MouseUp 1 0 %1 %2").arg(release.x()).arg(release.y())};
        QCOMPARE(log, expected + after);
        QCOMPARE(FaceColour(*button), face);
    }

    void otherButtonsDoNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::newRow("right button") << Qt::RightButton;
        QTest::newRow("middle button") << Qt::MiddleButton;
    }
    void otherButtonsDoNothing()
    {
        QFETCH(Qt::MouseButton, mouseButton);
        QTest::mousePress(button, mouseButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(FaceColour(*button), kNormal);
        QTest::mouseRelease(button, mouseButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(FaceColour(*button), kNormal);
        // The event goes straight to the button although the point is far outside it, so this
        // checks that a release out there raises no MouseOut either.
        QTest::mouseClick(button, mouseButton, Qt::NoModifier, QPoint(300, 300));
        QVERIFY(log.isEmpty());
    }

    void hoverKeepsTheEdgeColumnInside()
    {
        PointAt(QPoint(20, 15));
        QTRY_COMPARE(log, QStringList{QStringLiteral("MouseIn")});
        // One pixel right of the button is still inside: no MouseOut, hot face stays.
        PointAt(QPoint(40, 15));
        // An absent signal cannot be awaited, so a fixed wait gives a late MouseOut time to show
        // up before the log is compared.
        QTest::qWait(80);
        QCOMPARE(log, QStringList{QStringLiteral("MouseIn")});
        QCOMPARE(FaceColour(*button), kHot);
        PointAt(QPoint(42, 15));
        QTRY_COMPARE(log, (QStringList{QStringLiteral("MouseIn"), QStringLiteral("MouseOut")}));
        QCOMPARE(FaceColour(*button), kNormal);
    }

    void disablingWhileHovered()
    {
        PointAt(QPoint(20, 15));
        QTRY_COMPARE(log, QStringList{QStringLiteral("MouseIn")});
        // What the window system shows over the button, not only what the button means to show.
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        button->SetEnabled(false);
        QCOMPARE(FaceColour(*button), kDisabled);
        QCOMPARE(button->CursorShape(), Qt::ArrowCursor);
        QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!button->Enabled());

        // A disabled button takes no input and does not report the pointer leaving.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
        PointAt(QPoint(25, 15));
        ParkPointer();
        // Brings the pointer back over the button while it is still disabled, which must raise no
        // second MouseIn and sets up the enabling step below.
        PointAt(QPoint(20, 15));
        QTest::qWait(50);
        QCOMPARE(log, QStringList{QStringLiteral("MouseIn")});
        QCOMPARE(FaceColour(*button), kDisabled);

        // Enabled again with the pointer still over it: normal face until the next move.
        button->SetEnabled(true);
        QCOMPARE(FaceColour(*button), kNormal);
        QCOMPARE(button->CursorShape(), Qt::PointingHandCursor);
        // A different point from the last one, so that the pointer really moves. The log then
        // holds two MouseIn entries in a row, since the leave in between happened while disabled.
        PointAt(QPoint(24, 12));
        QTRY_COMPARE(log, (QStringList{QStringLiteral("MouseIn"), QStringLiteral("MouseIn")}));
        QCOMPARE(FaceColour(*button), kHot);
    }

    // Only the host is switched here. The button has to notice the state it inherits from its
    // parent, in both directions, without a SetEnabled() call of its own.
    void disabledParentShowsDisabledFace()
    {
        host->setEnabled(false);
        QCOMPARE(FaceColour(*button), kDisabled);
        host->setEnabled(true);
        QCOMPARE(FaceColour(*button), kNormal);
    }

    void keyEventsPassThrough()
    {
        QStringList keys;
        connect(button, &HotButton::KeyDown, this,
                [&](int code, int shift) { keys << QStringLiteral("KeyDown %1 %2").arg(code).arg(shift); });
        connect(button, &HotButton::KeyPress, this,
                [&](int ascii) { keys << QStringLiteral("KeyPress %1").arg(ascii); });
        connect(button, &HotButton::KeyUp, this,
                [&](int code, int shift) { keys << QStringLiteral("KeyUp %1 %2").arg(code).arg(shift); });
        button->setFocus();
        QTest::keyClick(button, Qt::Key_A);
        // With a modifier given, QTest first presses Control itself, hence the extra KeyDown
        // before F5. F5 yields no character and so no KeyPress, and keyPress() sends no release,
        // so no KeyUp follows.
        QTest::keyPress(button, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(keys, (QStringList{QStringLiteral("KeyDown %1 0").arg(int(Qt::Key_A)),
                                    QStringLiteral("KeyPress %1").arg(int('a')),
                                    QStringLiteral("KeyUp %1 0").arg(int(Qt::Key_A)),
                                    QStringLiteral("KeyDown %1 2").arg(int(Qt::Key_Control)),
                                    QStringLiteral("KeyDown %1 2").arg(int(Qt::Key_F5))}));
    }

    void painting()
    {
        button->ChangeBmp(2);
        QTest::qWait(20);
        // Grabs the host's area under the button, so the button must have painted itself at its
        // place. Pixel 39,29 is the last of the 40x30 face and shows that the picture reaches the
        // far corner.
        const QImage shot = host->grab(QRect(button->pos(), kFaceSize)).toImage();
        QCOMPARE(shot.pixelColor(5, 5), kDown);
        QCOMPARE(shot.pixelColor(39, 29), kDown);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_HotButton)
#include "tst_hotbutton.moc"
