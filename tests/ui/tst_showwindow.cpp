// Showing a window before its children: the window is on the screen when the first child turns
// visible, hidden children stay hidden, and the window still paints its children on first show.
#include "ui/showwindow.h"

#include <QEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Notes whether the top-level window was already on the screen when the watched widget was shown.
class ShowWatcher : public QObject
{
public:
    // The window is borrowed, not owned, and must still exist when the watched widget is shown.
    explicit ShowWatcher(QWidget* window) : m_window(window) {}
    bool seen = false;
    bool windowWasVisible = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first Show decides; a later one must not overwrite the recorded answer.
        if (event->type() == QEvent::Show && !seen) {
            seen = true;
            // A widget has no QWindow until its native window is created, so a null handle is
            // recorded as not visible.
            const QWindow* handle = m_window->windowHandle();
            windowWasVisible = handle && handle->isVisible();
        }
        // The base class returns false, so the Show event still reaches the widget.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
};

class Swatch : public QWidget
{
public:
    Swatch(QWidget* parent, const QColor& colour) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace

class tst_ShowWindow : public QObject
{
    Q_OBJECT

private slots:
    void childrenFollowTheWindow_data()
    {
        QTest::addColumn<bool>("hideSecond");
        QTest::newRow("all children visible") << false;
        QTest::newRow("a hidden child stays hidden") << true;
    }

    void childrenFollowTheWindow()
    {
        QFETCH(bool, hideSecond);
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setFixedSize(200, 100);
        auto* first = new Swatch(&window, Qt::red);
        first->setGeometry(0, 0, 100, 100);
        auto* inner = new Swatch(first, Qt::blue);
        inner->setGeometry(10, 10, 20, 20);
        auto* second = new Swatch(&window, Qt::green);
        second->setGeometry(100, 0, 100, 100);
        // An explicit hide() marks the child as hidden in its own right, so showing the parent
        // must not bring it up.
        if (hideSecond)
            second->hide();
        ShowWatcher watcher(&window);
        // The filter goes in before the call, since the very first Show is the one it has to
        // catch.
        first->installEventFilter(&watcher);

        ShowWindowFirst(&window);

        QVERIFY(watcher.seen);
        QVERIFY2(watcher.windowWasVisible, "a child turned visible before its window");
        QVERIFY(window.isVisible());
        QVERIFY(first->isVisible());
        QVERIFY(inner->isVisible());
        // isVisible() also depends on the ancestors, while isHidden() reads the child's own state;
        // checking both proves that the child was left hidden itself.
        QCOMPARE(second->isVisible(), !hideSecond);
        QCOMPARE(second->isHidden(), hideSecond);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        // Each point belongs to one swatch: (50, 80) is in first but outside inner, which covers
        // 10 to 29 both ways; (15, 15) is in inner; (150, 50) is in second, which starts at x 100.
        QCOMPARE(shot.pixelColor(50, 80), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(15, 15), QColor(Qt::blue));
        if (!hideSecond)
            QCOMPARE(shot.pixelColor(150, 50), QColor(Qt::green));
    }

    void aVisibleWindowKeepsItsChildren()
    {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setFixedSize(100, 100);
        auto* child = new Swatch(&window, Qt::red);
        child->setGeometry(0, 0, 50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Counting starts once the window is exposed, so the child's own first Show is not
        // included.
        int shows = 0;
        struct Counter : QObject
        {
            int* count;
            explicit Counter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                // Hide counts as well: a hide followed by a show would leave the child visible at
                // the end, yet give 2 instead of 0.
                if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
                    ++*count;
                return false;
            }
        } counter(&shows);
        child->installEventFilter(&counter);
        ShowWindowFirst(&window);
        QVERIFY(child->isVisible());
        QCOMPARE(shows, 0);
    }
};

QTEST_MAIN(tst_ShowWindow)
#include "tst_showwindow.moc"
