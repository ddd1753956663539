/*
 * Opens the real game windows, looks up their controls by object name and compares their
 * rectangles, in window coordinates, with the constants of EditorFrame. Each layout row names a
 * game and a rule, and one test function branches on the rule. A second test checks which fonts
 * the question rows really use. The fixture must be prepared once in the temporary folder before a
 * window is opened, and each row's window is closed again in cleanup.
 */
#include "editorfixture.h"
#include "games/ctlgamerow.h"
#include "games/frmquestiongame.h"
#include "ui/art/editorframe.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The game windows' controls lie where the window's artwork leaves room for them: below the panel's band,
// inside the panel with a margin, clear of the pills under the frame's buttons, and labels next to what
// they describe.
class TestEditorLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // May return null, which callers check with QVERIFY; that macro cannot be used here because it
    // returns without a value. A window that is not exposed in time gives only a warning, and the
    // row goes on.
    static GameWindow* start(int game)
    {
        GameWindow* window = EditorFixture::StartGame(game);
        if (window && !QTest::qWaitForWindowExposed(window))
            qWarning("the game window was not shown");
        return window;
    }

    // The widget's rectangle in the window's coordinates.
    static QRect Place(QWidget* window, QWidget* widget)
    {
        // mapTo needs the window to be an ancestor of the widget. Mapping the top left corner
        // makes controls nested in different containers comparable.
        return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    }

private slots:
    void initTestCase()
    {
        // The fixture works inside this folder, which lives as long as the test object, so it has
        // to exist before Prepare is called.
        QVERIFY(m_tmp.isValid());
        EditorFixture::Prepare(m_tmp.path());
    }

    // Qt Test runs this after each data row, also when a check fails and returns early, so the
    // window is reached through the shared editor state and not through a local pointer.
    void cleanup() { EditorFixture::CloseGame(EditorState.CurrentGameWindow); }

    void controlsLieWhereTheArtworkLeavesRoom_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("rule");
        QTest::newRow("game 1: pictures below the band, inside the panel") << 1 << u"grid"_s;
        QTest::newRow("game 1: guide and count in the band") << 1 << u"band"_s;
        // Adds two rows for each of games 2, 3 and 4, six in all, since these share the question
        // window.
        for (int game = 2; game <= 4; ++game) {
            QTest::addRow("game %d: rows below the band, row 10 inside the panel", game) << game << u"rows"_s;
            QTest::addRow("game %d: list buttons clear of the pills", game) << game << u"lists"_s;
        }
        QTest::newRow("game 5: size label just under the preview") << 5 << u"preview"_s;
    }

    void controlsLieWhereTheArtworkLeavesRoom()
    {
        QFETCH(int, game);
        QFETCH(QString, rule);
        GameWindow* window = start(game);
        QVERIFY(window);
        const QRect panel = EditorFrame::Panel;
        // The first pixel line under the band. The checks ask for a top greater than this, so one
        // line must stay free: with a panel top of 100 and a band of 30, the band covers 100 to
        // 129 and a control may start at 131.
        const int bandBottom = panel.top() + EditorFrame::BandHeight;
        // The top is left as it is because the rules compare with the band there; the margin
        // applies to the left, right and bottom.
        const QRect inner =
            panel.adjusted(EditorFrame::Margin, 0, -EditorFrame::Margin, -EditorFrame::Margin);
        // A name that is not found gives a null rectangle. Such a rectangle could slip through a
        // negative check like !intersects, so the rules for the grid, the band and the lists test
        // isNull first.
        auto place = [window](const QString& name) {
            QWidget* widget = window->findChild<QWidget*>(name);
            return widget ? Place(window, widget) : QRect();
        };

        if (rule == u"grid"_s) {
            for (int slot = 0; slot < 12; ++slot) {
                const QRect picture = place(u"picPart%1"_s.arg(slot));
                const QRect box = place(u"chkPart%1"_s.arg(slot));
                const QRect frame = place(u"fraPart%1"_s.arg(slot));
                QVERIFY2(!picture.isNull() && !box.isNull() && !frame.isNull(),
                         qPrintable(QString::number(slot)));
                QVERIFY2(frame.top() > bandBottom,
                         qPrintable(u"slot %1 frame top %2"_s.arg(slot).arg(frame.top())));
                QVERIFY2(inner.contains(frame),
                         qPrintable(u"slot %1 frame bottom %2"_s.arg(slot).arg(frame.bottom())));
                // The tick box must lie wholly below its picture, and both within the frame of
                // their slot.
                QVERIFY(frame.contains(picture) && frame.contains(box));
                QVERIFY(box.top() > picture.bottom());
            }
        } else if (rule == u"band"_s) {
            const QRect band(panel.left(), panel.top(), panel.width(), EditorFrame::BandHeight);
            for (const QString& name : {u"lblGuide"_s, u"lblChosen"_s}) {
                const QRect label = place(name);
                QVERIFY2(!label.isNull() && band.contains(label), qPrintable(name));
            }
            // Both labels share the band, so lying inside it is not enough; they must not cover
            // each other.
            QVERIFY(!place(u"lblGuide"_s).intersects(place(u"lblChosen"_s)));
        } else if (rule == u"rows"_s) {
            auto* questions = qobject_cast<frmQuestionGame*>(window);
            QVERIFY(questions);
            // k counts from 0 while the messages count from 1. Each row must also start below the
            // end of the one before, so rows cannot overlap even if all fit in the panel.
            for (int k = 0; k < frmQuestionGame::RowCount; ++k) {
                const QRect row = Place(window, questions->Row(k));
                QVERIFY2(row.top() > bandBottom, qPrintable(u"row %1 top %2"_s.arg(k + 1).arg(row.top())));
                QVERIFY2(inner.contains(row),
                         qPrintable(u"row %1 at %2..%3"_s.arg(k + 1).arg(row.top()).arg(row.bottom())));
                if (k > 0)
                    QVERIFY(row.top() > Place(window, questions->Row(k - 1)).bottom());
            }
        } else if (rule == u"lists"_s) {
            for (const QString& name : {u"btnImportList"_s, u"btnExportList"_s}) {
                const QRect button = place(name);
                QVERIFY2(!button.isNull(), qPrintable(name));
                for (const QRect& pill :
                     {EditorFrame::PagingPill, EditorFrame::MusicPill, EditorFrame::ActionPill}) {
                    // Widened to the sides only, so a button on the same line must keep the margin
                    // as its distance. With a margin of 8 and a pill ending at x = 200, a button
                    // may start at 209 at the earliest.
                    const QRect around = pill.adjusted(-EditorFrame::Margin, 0, EditorFrame::Margin, 0);
                    QVERIFY2(!around.intersects(button), qPrintable(name));
                }
                // On the line of the pills, not in the panel.
                QVERIFY(button.top() > panel.bottom());
            }
            QVERIFY(place(u"btnImportList"_s).right() < place(u"btnExportList"_s).left());
        } else if (rule == u"preview"_s) {
            const QRect preview = place(u"swfBg"_s);
            const QRect label = place(u"lblActualSize"_s);
            QVERIFY2(!preview.isNull(), "the preview movie did not load");
            // Counts the free pixel lines between the two. QRect::bottom() is the last line inside
            // the rectangle, so a preview ending at 199 and a label starting at 200 give 0; a
            // negative gap means that they overlap.
            const int gap = label.top() - preview.bottom() - 1;
            QVERIFY2(gap >= 0 && gap <= 8,
                     qPrintable(u"%1 pixels between the preview and its size"_s.arg(gap)));
            QCOMPARE(label.center().x(), preview.center().x());
            QVERIFY(inner.contains(preview) && inner.contains(label));
            QVERIFY(preview.top() > bandBottom);
            const QRect browse = place(u"btnBrowse"_s);
            QVERIFY(!browse.intersects(preview) && !browse.intersects(label));
            // The button must begin within 16 pixels of the preview's right edge; the check above
            // already rules out an overlap.
            QVERIFY(std::abs(browse.left() - preview.right()) <= 16);
        }
    }

    // Codes are Latin letters: they are shown in a plain Latin face, where "l" and "1" differ; the
    // question keeps the Kai face.
    void codesShowInALatinFace_data()
    {
        QTest::addColumn<int>("game");
        QTest::newRow("game 2 codes") << 2;
        QTest::newRow("game 3 codes") << 3;
    }

    void codesShowInALatinFace()
    {
        QFETCH(int, game);
        auto* window = qobject_cast<frmQuestionGame*>(start(game));
        QVERIFY(window);
        // Each row has its own fields, so the fonts are checked in all of them and not just in the
        // first.
        for (int k = 0; k < frmQuestionGame::RowCount; ++k) {
            ctlGameRow* row = window->Row(k);
            QVERIFY(row->txtAns);
            // QFontInfo reports the font that was actually matched, while QFont::family() would
            // only repeat the one asked for. Both families must therefore be available where the
            // test runs.
            QCOMPARE(QFontInfo(row->txtAns->Field()->font()).family(), u"Liberation Sans"_s);
            QCOMPARE(QFontInfo(row->txt->Field()->font()).family(), u"AR PL UKai TW"_s);
        }
    }
};

// The attribute takes effect only when it is set before the application object is built, so main
// is written out instead of using QTEST_MAIN. The test object is created after the application and
// so is destroyed before it.
int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEditorLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_editorlayout.moc"
