// The help window of both programs: a page of the installed help inside the program, its links between
// pages, the way back and out, and nothing fetched or followed outside the help folder.
#include "player/frmhelp.h"
#include "playertest.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

QString pageTitle(const QWebEngineView* view)
{
    return view->title();
}

} // namespace

// Each test opens the window with ShowPage, fetches it through Instance(), and waits for
// Instance() to become null after closing. That last wait is needed because the tests share one
// owner and one window slot: a window left over would reach into the next test. Page titles serve
// as the sign that a page has arrived.
class TestHelpWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_index;
    QWidget m_owner;

    // Clicks the link of that id with the mouse, as a learner does (the engine treats links followed
    // without a user's gesture differently in its history).
    static bool followLink(QWebEngineView* view, const QString& id)
    {
        QVariant box;
        // The answer comes later through the callback, so the loop below keeps events running
        // until box is filled. ApplicationWorld runs the script apart from the page's own scripts
        // but on the same document.
        view->page()->runJavaScript(
            QStringLiteral("(function () { var r = document.getElementById('%1').getBoundingClientRect();"
                           " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                .arg(id),
            QWebEngineScript::ApplicationWorld, [&box](const QVariant& v) { box = v; });
        QElapsedTimer t;
        t.start();
        while (!box.isValid() && t.elapsed() < 10000)
            QTest::qWait(20);
        const QVariantList xy = box.toList();
        // An id that is not on the page makes the script throw, so no list of two numbers comes
        // back and the caller's QVERIFY fails. A return of true says that the click was sent, not
        // that the link was followed.
        if (xy.size() != 2)
            return false;
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        // The script returns the middle of the link in the view's coordinates: a link at left 8
        // and 32 wide gives x = 24.
        const QPoint at(int(xy.at(0).toDouble()), int(xy.at(1).toDouble()));
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString help = m_dir.filePath(QStringLiteral("help/"));
        m_index = help + QStringLiteral("index.htm");
        // The page offers one link for each case: a neighbour inside the folder, a network address
        // under the reserved name .invalid, which does not resolve, and a page one folder up.
        QVERIFY(writeBytes(m_index, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>目錄</title>"
                                    "<link rel=\"stylesheet\" href=\"help.css\"></head><body>"
                                    "<a id=\"next\" href=\"game2.htm\">單字</a> "
                                    "<a id=\"out\" href=\"https://example.invalid/\">外面</a> "
                                    "<a id=\"up\" href=\"../secret.htm\">上層</a></body></html>"));
        QVERIFY(writeBytes(help + QStringLiteral("game2.htm"),
                           "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>單字練習區</title></head>"
                           "<body>game 2</body></html>"));
        QVERIFY(writeBytes(help + QStringLiteral("help.css"), "body { background: #fff; }"));
        // The page above the help folder really exists, so a refusal of the link to it cannot come
        // from a missing file.
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("secret.htm")),
                           "<!DOCTYPE html><html><head><title>秘密</title></head><body></body></html>"));
        // The position is off the screen's corner on purpose of comparison: the help window must
        // take over the owner's place as well as its size.
        m_owner.setGeometry(40, 30, 1024, 768);
        m_owner.show();
    }

    void showsThePageOverItsOwner()
    {
        QVERIFY(frmHelp::ShowPage(&m_owner, m_index));
        frmHelp* help = frmHelp::Instance();
        QVERIFY(help);
        QTRY_COMPARE(pageTitle(help->view), QStringLiteral("目錄"));
        QVERIFY(help->isVisible());
        QCOMPARE(help->geometry(), m_owner.geometry());
        QVERIFY(!help->btnBack->isEnabled());
        help->close();
        // The window goes away in the event loop after close(), hence a wait and not a plain
        // check.
        QTRY_VERIFY(!frmHelp::Instance());
    }

    // Covers the failing path of ShowPage: the result turns false, its text names the file, and no
    // half-open window remains behind Instance().
    void aMissingPageIsAFailureThatNamesIt()
    {
        const Result r = frmHelp::ShowPage(&m_owner, m_dir.filePath(QStringLiteral("none/help.htm")));
        QVERIFY(!r);
        QVERIFY(r.error.contains(QStringLiteral("help.htm")));
        QVERIFY(!frmHelp::Instance());
    }

    void linksLeadOnAndBackGoesBack()
    {
        QVERIFY(frmHelp::ShowPage(&m_owner, m_index));
        frmHelp* help = frmHelp::Instance();
        QTRY_COMPARE(pageTitle(help->view), QStringLiteral("目錄"));
        QVERIFY(followLink(help->view, QStringLiteral("next")));
        QTRY_COMPARE(pageTitle(help->view), QStringLiteral("單字練習區"));
        QTRY_VERIFY(help->btnBack->isEnabled());
        help->btnBack->click();
        // The address is awaited before the title, so the title is compared once the view is back
        // on the index. The Back button must then be disabled again, as the first page has nothing
        // before it.
        QTRY_COMPARE(help->view->url().fileName(), QStringLiteral("index.htm"));
        QTRY_COMPARE(pageTitle(help->view), QStringLiteral("目錄"));
        QTRY_VERIFY(!help->btnBack->isEnabled());
        help->btnClose->click();
        QTRY_VERIFY(!frmHelp::Instance());
    }

    // A link out of the help folder, to the network or a folder above, is not followed.
    void linksOutsideTheHelpAreNotFollowed_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("network") << QStringLiteral("out");
        QTest::newRow("folder_above") << QStringLiteral("up");
    }
    void linksOutsideTheHelpAreNotFollowed()
    {
        QFETCH(QString, link);
        QVERIFY(frmHelp::ShowPage(&m_owner, m_index));
        frmHelp* help = frmHelp::Instance();
        QTRY_COMPARE(pageTitle(help->view), QStringLiteral("目錄"));
        // The spy has to exist before the click, or an early refusal would be missed.
        QSignalSpy refused(help, &frmHelp::linkRefused);
        QVERIFY(followLink(help->view, link));
        QVERIFY(refused.wait(10000));
        // Title, address and Back button together show that the page stayed and that the refused
        // link left no entry in the history.
        QCOMPARE(pageTitle(help->view), QStringLiteral("目錄"));
        QCOMPARE(help->view->url().fileName(), QStringLiteral("index.htm"));
        QVERIFY(!help->btnBack->isEnabled());
        help->close();
        QTRY_VERIFY(!frmHelp::Instance());
    }

    void escapeCloses()
    {
        QVERIFY(frmHelp::ShowPage(&m_owner, m_index));
        frmHelp* help = frmHelp::Instance();
        QTRY_COMPARE(pageTitle(help->view), QStringLiteral("目錄"));
        // The key goes to the help window itself and not to the web view's input widget.
        QTest::keyClick(help, Qt::Key_Escape);
        QTRY_VERIFY(!frmHelp::Instance());
    }
};

LUM_PLAYER_TEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
