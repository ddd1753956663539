// Game 1's parts folder and its selection file data.txt.
#include "document/game1parts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks the functions that list a folder's part pictures by number, derive captions and page
// counts, and convert selection flags to and from text. Each slot ending in _data fills the table
// whose rows QtTest feeds one by one to the slot it is named after. The slots share no state, and
// the one that needs files makes them in its own temporary folder.
class tst_Game1Parts : public QObject
{
    Q_OBJECT
private slots:
    void partsAreJpgFilesInNameOrder();
    void captionShowsTheKeyBetweenBlanks();
    void selectionFromText_data();
    void selectionFromText();
    void selectionTextRoundTrips();
    void pageCount_data();
    void pageCount();
};

void tst_Game1Parts::partsAreJpgFilesInNameOrder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/data/game1/data/content/"_s;
    QVERIFY(QDir().mkpath(folder));
    // Created out of name order, with one capital extension and two files of other kinds, so the
    // count of 3 and the order below come from filtering and sorting, not from the order of
    // creation.
    for (const QString& name : {u"1b01.jpg"_s, u"1a02.JPG"_s, u"1a01.jpg"_s, u"notes.txt"_s, u"1c01.png"_s}) {
        QFile f(folder + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(PartsFolderOf(dir.path() + u"/data/game1/"_s), folder);
    QCOMPARE(CountParts(folder), 3);
    QCOMPARE(PartName(folder, 1), u"1a01.jpg"_s);
    QCOMPARE(PartName(folder, 2), u"1a02.JPG"_s);
    QCOMPARE(PartName(folder, 3), u"1b01.jpg"_s);
    // Part numbers start at 1, so 4 is just past the end and yields an empty name.
    QCOMPARE(PartName(folder, 4), QString());
    QCOMPARE(PartKey(PartName(folder, 3)), u"b"_s);
    QCOMPARE(CountParts(dir.path() + u"/missing/"_s), 0);
}

void tst_Game1Parts::captionShowsTheKeyBetweenBlanks()
{
    QCOMPARE(PartCaption(u"1q02.jpg"_s), u"     q     "_s);
    // A key outside the basic plane is one character, both halves of its pair.
    QCOMPARE(PartCaption(u"1\U00020000" "02.jpg"_s), u"     \U00020000     "_s);
}

void tst_Game1Parts::selectionFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<bool>>("expected");
    QTest::newRow("fewer flags than parts: the rest unchosen")
        << u"101"_s << 5 << QList<bool>{true, false, true, false, false};
    QTest::newRow("more flags than parts: the surplus ignored")
        << u"1101111"_s << 3 << QList<bool>{true, true, false};
    // The x and the blank each use up a position: the last 1 is the fourth character and so
    // chooses the fourth part.
    QTest::newRow("only 1 chooses") << u"1x 1"_s << 4 << QList<bool>{true, false, false, true};
    QTest::newRow("empty file") << QString() << 2 << QList<bool>{false, false};
    QTest::newRow("no parts installed") << u"11"_s << 0 << QList<bool>{};
}

void tst_Game1Parts::selectionFromText()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QList<bool>, expected);
    QCOMPARE(SelectionFromText(text, count), expected);
}

void tst_Game1Parts::selectionTextRoundTrips()
{
    const QList<bool> flags{false, true,  true,  false, false, false, false,
                            false, false, false, false, false, true};
    QCOMPARE(SelectionText(flags), u"0110000000001"_s);
    QCOMPARE(SelectionFromText(SelectionText(flags), int(flags.size())), flags);
}

void tst_Game1Parts::pageCount_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("pages");
    QTest::newRow("no parts") << 0 << 0;
    QTest::newRow("one part") << 1 << 1;
    QTest::newRow("twelve parts: one page") << 12 << 1;
    QTest::newRow("thirteen parts: two pages") << 13 << 2;
    QTest::newRow("thirty parts: three pages") << 30 << 3;
}

void tst_Game1Parts::pageCount()
{
    QFETCH(int, items);
    QFETCH(int, pages);
    // A partly filled page counts as a whole one: 13 items at 12 a page need 2 pages, while 0
    // items need none.
    QCOMPARE(PageCountOf(items, 12), pages);
}

QTEST_GUILESS_MAIN(tst_Game1Parts)
#include "tst_game1parts.moc"
