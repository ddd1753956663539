// The game-1 editor window over a fixture parts folder of 13 pictures (two pages).
#include "document/editorstate.h"
#include "games/frmgame1.h"
#include "games/gamewindow.h"
#include "games/registergames.h"
#include "shell/gamewindows.h"
#include "shell/projectarchive.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test starts with a fresh window over thirteen parts, made in init and closed in cleanup.
// Tests that need other parts close that window first, change the folder and load a new one.
class tst_frmGame1 : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // The path ends in a slash, because file names are appended to it directly.
    QString m_partsFolder;
    // The pointer turns null when the window is deleted, which is how the tests notice that a
    // window has gone.
    QPointer<frmGame1> m_window;

    // Parts "1a00.jpg" … in name order, each with its number drawn, so a slot shows which part it holds.
    void MakeParts(int count)
    {
        // The old folder is removed first, so a smaller count does not leave pictures of the
        // previous set behind.
        QDir(m_partsFolder).removeRecursively();
        QVERIFY(QDir().mkpath(m_partsFolder));
        for (int i = 0; i < count; ++i) {
            QImage image(121, 121, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.drawText(image.rect(), Qt::AlignCenter, QString::number(i + 1));
            // The painter must let go of the image before it is saved and destroyed.
            p.end();
            // Part 0 becomes 1a00.jpg and part 12 becomes 1m12.jpg. The second character is the
            // one the editor shows under the picture, so the tests can tell the parts apart by it.
            const QString name = u"1%1%2.jpg"_s.arg(QChar(u'a' + i % 25)).arg(i, 2, 10, QChar(u'0'));
            QVERIFY(image.save(m_partsFolder + name, "JPG"));
        }
    }

    frmGame1* LoadWindow()
    {
        auto* window = qobject_cast<frmGame1*>(LoadGameWindow(1));
        if (window) {
            // The game folder is created here because some tests write data.txt straight into it.
            QDir().mkpath(EditorState.GameFolder);
            window->show();
            window->activateWindow();
            // Keyboard focus is given only in an active window, and one test checks it. A window
            // that stays inactive gives a warning, so the tests that do not depend on focus can
            // still pass.
            if (!QTest::qWaitForWindowActive(window))
                qWarning("the game window did not become active");
        }
        return window;
    }

    // The slot is a place on the page from 0 to 11, not a part number: slot 0 shows part 0 on page
    // 1 and part 12 on page 2.
    QLabel* Picture(int slot) { return m_window->findChild<QLabel*>(u"picPart%1"_s.arg(slot)); }
    QCheckBox* Box(int slot) { return m_window->findChild<QCheckBox*>(u"chkPart%1"_s.arg(slot)); }

    static QByteArray ReadBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        m_partsFolder = m_tmp.path() + u"/app/data/game1/data/content/"_s;
        // Registration comes once before any test, because init loads the window by its game
        // number.
        frmGame1::Register();
    }

    void init()
    {
        EditorState.Reset(m_tmp.path() + u"/app"_s, m_tmp.path() + u"/work"_s, m_tmp.path());
        // The work folder is emptied so that a data.txt saved by one test is not found by the
        // next.
        QDir(EditorState.WorkFolder).removeRecursively();
        QVERIFY(QDir().mkpath(EditorState.WorkFolder));
        MakeParts(13);
        m_window = LoadWindow();
        QVERIFY(m_window);
    }

    void cleanup()
    {
        // A test may have closed the window already, as a failed open does, so the pointer is
        // checked first.
        if (m_window)
            m_window->Unload();
        // The window may be deleted only once events are handled, so the check is repeated while
        // the event loop runs.
        QTRY_VERIFY(!m_window);
    }

    void thirteenPartsMakeTwoPages()
    {
        QCOMPARE(m_window->Document().PartSelected.size(), 13);
        QCOMPARE(m_window->lblPage->text(), u"1 / 2"_s);
        for (int i = 0; i < 12; ++i) {
            QVERIFY(Picture(i)->isVisible());
            QVERIFY(Box(i)->isEnabled());
            QVERIFY(!Box(i)->isChecked());
        }
        QCOMPARE(Box(0)->text(), u"     a     "_s);
        QCOMPARE(Picture(0)->pixmap().size(), QSize(121, 121));

        // Thirteen parts fill twelve slots and leave one, part 12 with the letter "m", for the
        // second page.
        m_window->NextClicked();
        QCOMPARE(m_window->CurPage, 2);
        QCOMPARE(m_window->lblPage->text(), u"2 / 2"_s);
        QVERIFY(Picture(0)->isVisible());
        QCOMPARE(Box(0)->text(), u"     m     "_s);
        // Unused slots must be hidden, disabled and blank, or a caption from page 1 would remain
        // and a part that does not exist could be chosen.
        for (int i = 1; i < 12; ++i) {
            QVERIFY(!Picture(i)->isVisible());
            QVERIFY(!Box(i)->isVisible());
            QVERIFY(!Box(i)->isEnabled());
            QVERIFY(Box(i)->text().isEmpty());
        }
        // The last page: next does nothing.
        m_window->NextClicked();
        QCOMPARE(m_window->lblPage->text(), u"2 / 2"_s);
        // Turning pages is no change to the project, so it must not mark it as unsaved.
        QVERIFY(!EditorState.IsDirty);
    }

    void choicesSurvivePaging()
    {
        QTest::mouseClick(Picture(3), Qt::LeftButton, {}, QPoint(60, 60));
        QVERIFY(Box(3)->isChecked());
        // A click on the picture also moves the focus to its check box; the check is repeated
        // because focus may arrive a little later.
        QTRY_COMPARE(QApplication::focusWidget(), Box(3));
        QVERIFY(EditorState.IsDirty);
        m_window->NextClicked();
        // The same widget now stands for part 12, so the page change has to reload its state from
        // the document.
        QVERIFY(!Box(0)->isChecked());
        QTest::mouseClick(Box(0), Qt::LeftButton, {}, QPoint(10, 15));
        QVERIFY(Box(0)->isChecked());
        m_window->PreviousClicked();
        QVERIFY(Box(3)->isChecked());
        QVERIFY(!Box(0)->isChecked());
        m_window->NextClicked();
        QVERIFY(Box(0)->isChecked());

        // Slot 3 of page 1 is part 3, and slot 0 of page 2 is part 12. The document holds one flag
        // for each part, not for each slot.
        QList<bool> expected(13, false);
        expected[3] = true;
        expected[12] = true;
        QCOMPARE(m_window->Document().PartSelected, expected);
    }

    void clickingAPictureTwiceKeepsThePart()
    {
        QTest::mouseClick(Picture(5), Qt::LeftButton, {}, QPoint(60, 60));
        QTest::mouseClick(Picture(5), Qt::LeftButton, {}, QPoint(60, 60));
        QVERIFY(!Box(5)->isChecked());
        QVERIFY(!m_window->Document().PartSelected[5]);
        // The second click restores the selection, but the project stays marked as changed: the
        // mark records that something was touched and is not worked out by comparison.
        QVERIFY(EditorState.IsDirty);
    }

    void selectionRoundTripsThroughDataTxt()
    {
        QTest::mouseClick(Picture(0), Qt::LeftButton, {}, QPoint(60, 60));
        m_window->NextClicked();
        QTest::mouseClick(Picture(0), Qt::LeftButton, {}, QPoint(60, 60));
        const QString archive = m_tmp.path() + u"/game1.lum"_s;
        QVERIFY(WriteProjectArchive(archive));
        QVERIFY(QFile::exists(archive));
        // One digit for each of the thirteen parts follows the byte order mark. The literal is
        // split because a hexadecimal escape takes in all hex digits after it, so "\xBF1000" would
        // be read as one number.
        QCOMPARE(ReadBytes(EditorState.GameFolder + u"data.txt"_s), QByteArray("\xEF\xBB\xBF"
                                                                               "1000000000001"));

        // The first window is closed completely, so the choices seen afterwards can only come from
        // the archive.
        m_window->Unload();
        QTRY_VERIFY(!m_window);
        // The open command loads the game-1 window for the archive.
        RegisterGameWindows();
        QVERIFY(ReadProjectArchive(archive));
        m_window = qobject_cast<frmGame1*>(EditorState.CurrentGameWindow.data());
        QVERIFY(m_window);
        QCOMPARE(m_window->Document().PartSelected.count(true), 2);
        QVERIFY(m_window->Document().PartSelected[0] && m_window->Document().PartSelected[12]);
        QVERIFY(Box(0)->isChecked());
    }

    void savedFlagsFitTheInstalledParts_data()
    {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("expected");
        // Flags missing at the end count as not chosen: "11" fills the first two and the other
        // eleven become 0.
        QTest::newRow("fewer flags than parts") << QByteArray("\xEF\xBB\xBF"
                                                              "11")
                                                << u"1100000000000"_s;
        // Nineteen flags are saved for thirteen parts: the first thirteen are kept, of which the
        // last is 1, and the other six are dropped.
        QTest::newRow("more flags than parts") << QByteArray("\xEF\xBB\xBF"
                                                             "0000000000001111111")
                                               << u"0000000000001"_s;
    }

    void savedFlagsFitTheInstalledParts()
    {
        QFETCH(QByteArray, saved);
        QFETCH(QString, expected);
        QFile file(EditorState.GameFolder + u"data.txt"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(saved);
        // The file is closed so that its bytes are on disk before the window reads them.
        file.close();
        QVERIFY(m_window->OpenGame());
        QString flags;
        for (bool chosen : m_window->Document().PartSelected)
            flags += chosen ? u'1' : u'0';
        QCOMPARE(flags, expected);
    }

    void missingDataTxtFailsTheOpen()
    {
        // The test depends on an empty project, so this is checked first; a leftover file would
        // let the open succeed.
        QVERIFY(!QFile::exists(EditorState.GameFolder + u"data.txt"_s));
        QVERIFY(!m_window->OpenGame());
        // A failed open closes the window by itself and clears the current window, so a caller
        // must not go on using it.
        QTRY_VERIFY(!m_window);
        QVERIFY(!EditorState.CurrentGameWindow);
    }

    // Chosen parts stand out in green and the band counts them over every page; parts are numbered from
    // 0 over the pages, so 12 is the first part of page 2.
    void choosingShowsTheCountAndHighlights_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("chosen");
        QTest::newRow("choose one") << QList<int>{2} << QList<int>{2};
        QTest::newRow("choose three") << QList<int>{0, 5, 11} << QList<int>{0, 5, 11};
        // Part 4 is clicked twice and drops out again, so three clicks leave one chosen part and a
        // count of 1.
        QTest::newRow("unchoose") << QList<int>{4, 7, 4} << QList<int>{7};
        QTest::newRow("count over pages") << QList<int>{1, 12} << QList<int>{1, 12};
    }

    void choosingShowsTheCountAndHighlights()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, chosen);
        auto* count = m_window->findChild<QLabel*>(u"lblChosen"_s);
        auto* guide = m_window->findChild<QLabel*>(u"lblGuide"_s);
        QVERIFY(count && guide);
        QVERIFY(guide->isVisible() && !guide->text().isEmpty());
        QCOMPARE(count->text(), u"已選 0 個"_s);
        for (int part : clicks) {
            // Part 12 gives page 12 / 12 + 1 = 2 and slot 12 % 12 = 0. The page is shown first,
            // since the click lands on whatever part the slot holds at that moment.
            m_window->ShowPage(part / 12 + 1);
            QTest::mouseClick(Picture(part % 12), Qt::LeftButton, {}, QPoint(60, 60));
        }
        // The page shown is that of the last click, yet the count includes choices made on the
        // other page.
        QCOMPARE(count->text(), u"已選 %1 個"_s.arg(chosen.size()));
        QVERIFY(count->isVisible());

        for (int page = 1; page <= 2; ++page) {
            m_window->ShowPage(page);
            const QImage shown = m_window->grab().toImage();
            for (int slot = 0; slot < 12; ++slot) {
                const int part = (page - 1) * 12 + slot;
                // Page 2 has one part only; from slot 1 on, part 13 and above do not exist.
                if (part >= 13)
                    break;
                const bool expected = chosen.contains(part);
                auto* frame = m_window->findChild<QWidget*>(u"fraPart%1"_s.arg(slot));
                QVERIFY(frame);
                QCOMPARE(frame->isVisible(), expected);
                QCOMPARE(Box(slot)->isChecked(), expected);
                // Left of the picture, on the frame's border: green for a chosen part only.
                const QPoint beside = Picture(slot)->geometry().topLeft() + QPoint(-5, 60);
                // The position is in window coordinates, while the grabbed image has more pixels
                // on a high-density screen, hence the factor.
                const QColor colour = shown.pixelColor(beside * shown.devicePixelRatio());
                // Green must exceed both other channels by more than 40, so white, grey and
                // slightly tinted backgrounds do not count as green.
                const bool green = colour.green() > colour.red() + 40 && colour.green() > colour.blue() + 40;
                QVERIFY2(green == expected,
                         qPrintable(u"part %1 beside its picture: %2"_s.arg(part).arg(colour.name())));
            }
        }
    }

    // Pictures drawn larger than the box, for sharp games, fit the box whole.
    void largePicturesFitTheBox()
    {
        m_window->Unload();
        QTRY_VERIFY(!m_window);
        // The window is closed before the pictures change and loaded again afterwards, so that it
        // reads the new set.
        MakeParts(2);
        QImage large(408, 408, QImage::Format_RGB32);
        large.fill(Qt::white);
        QPainter p(&large);
        // The black square marks the lower right corner. Scaled to the box it begins at about 300
        // / 408 * 121 = 89, while a picture cut off at 121 pixels would show only white.
        p.fillRect(QRect(300, 300, 108, 108), Qt::black);
        p.end();
        QVERIFY(large.save(m_partsFolder + u"1a00.jpg"_s, "JPG"));
        m_window = LoadWindow();
        QVERIFY(m_window);
        // The size is compared in device-independent units, because on a sharp screen the pixmap
        // may hold more pixels than the box has units.
        QCOMPARE(Picture(0)->pixmap().deviceIndependentSize(), QSizeF(121, 121));
        // The lower right corner of the picture is seen in the box's lower right corner.
        const QImage shown = Picture(0)->grab().toImage();
        // A point a few pixels inside the corner and a limit of 60 instead of pure black leave
        // room for the blur of scaling and JPEG.
        QVERIFY(qGray(shown.pixel(shown.width() - 5, shown.height() - 5)) < 60);
        QCOMPARE(Picture(1)->pixmap().size(), QSize(121, 121));
    }

    void emptyPartsFolderOpensAnEmptyGrid()
    {
        m_window->Unload();
        QTRY_VERIFY(!m_window);
        MakeParts(0);
        m_window = LoadWindow();
        QVERIFY(m_window);
        QCOMPARE(m_window->lblPage->text(), u"0 / 0"_s);
        QVERIFY(m_window->Document().PartSelected.isEmpty());
        for (int i = 0; i < 12; ++i)
            QVERIFY(!Picture(i)->isVisible());
        // With no pages at all, neither button may move to a page that does not exist.
        m_window->NextClicked();
        m_window->PreviousClicked();
        QCOMPARE(m_window->lblPage->text(), u"0 / 0"_s);
    }
};

// Widgets, painting and mouse clicks need a full QApplication, so this test uses QTEST_MAIN and
// needs a display or a platform plugin that stands in for one.
QTEST_MAIN(tst_frmGame1)
#include "tst_frmgame1.moc"
