// Game 5's background picture in the content folder and the request to the preview movie.
#include "document/game5background.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// Checks how the background picture is found, replaced and accepted by its extension, and how the
// movie's request and the size label are worded. The tests that touch the disk each fill a fresh
// temporary folder through this helper, which reports a short write as a failure. Plain text
// stands in for pictures, as these tests compare only file names and bytes.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class tst_Game5Background : public QObject
{
    Q_OBJECT
private slots:
    void bgPathPrefersPng_data();
    void bgPathPrefersPng();
    void replaceLeavesOnlyTheNewPicture();
    void replaceReportsAMissingSource();
    void pictureKinds_data();
    void pictureKinds();
    void invokeRequest_data();
    void invokeRequest();
    void actualSizeText();
};

void tst_Game5Background::bgPathPrefersPng_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    QTest::newRow("png only") << QStringList{u"Bg.png"_s} << u"Bg.png"_s;
    QTest::newRow("jpg only") << QStringList{u"Bg.jpg"_s} << u"Bg.jpg"_s;
    // The jpg is written first, so neither order of creation nor alphabetical order would pick the
    // png.
    QTest::newRow("both: png counts") << QStringList{u"Bg.jpg"_s, u"Bg.png"_s} << u"Bg.png"_s;
    QTest::newRow("none") << QStringList{u"Text"_s} << QString();
}

void tst_Game5Background::bgPathPrefersPng()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/"_s;
    for (const QString& name : files)
        QVERIFY(WriteBytes(folder + name, "x"));
    // An empty result must stay empty; joining it to the folder would turn "no background" into
    // the path of the folder itself.
    QCOMPARE(BgPathIn(folder), expected.isEmpty() ? QString() : folder + expected);
}

void tst_Game5Background::replaceLeavesOnlyTheNewPicture()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/game5/"_s;
    QVERIFY(QDir().mkpath(folder));
    // Both old kinds are present, so the new jpg has to overwrite one and the png has to go as
    // well. Text must survive, since the folder holds more than the background.
    QVERIFY(WriteBytes(folder + u"Bg.png"_s, "old png"));
    QVERIFY(WriteBytes(folder + u"Bg.jpg"_s, "old jpg"));
    QVERIFY(WriteBytes(folder + u"Text"_s, "passage"));
    // The blanks and the capital extension must not reach the folder: the copy is named Bg.jpg
    // whatever the source is called.
    const QString source = dir.path() + u"/Photo of the lake.JPG"_s;
    QVERIFY(WriteBytes(source, "new picture"));

    const Result replaced = ReplaceBackground(source, folder);
    QVERIFY2(replaced, qPrintable(replaced.error));
    // Comparing the whole listing also catches a leftover under an unexpected name.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{u"Bg.jpg"_s, u"Text"_s}));
    QFile copied(folder + u"Bg.jpg"_s);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("new picture"));
}

void tst_Game5Background::replaceReportsAMissingSource()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/"_s;
    const Result replaced = ReplaceBackground(folder + u"gone.png"_s, folder);
    QVERIFY(!replaced);
    QVERIFY2(replaced.error.contains(u"gone.png"_s), qPrintable(replaced.error));
    // A failed replacement must not leave a Bg.png behind, which would then be taken for the
    // background.
    QVERIFY(!QFile::exists(folder + u"Bg.png"_s));
}

void tst_Game5Background::pictureKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("png") << u"/a/b.png"_s << true;
    QTest::newRow("jpg in capitals") << u"/a/B.JPG"_s << true;
    // Only the extensions png and jpg pass, in either case; jpeg is turned down although it names
    // the same format as jpg.
    QTest::newRow("jpeg") << u"/a/b.jpeg"_s << false;
    QTest::newRow("gif") << u"/a/b.gif"_s << false;
    // The name ends in the letters png but has no dot, so a bare comparison of the path's end
    // would wrongly accept it.
    QTest::newRow("no extension") << u"/a/png"_s << false;
}

void tst_Game5Background::pictureKinds()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(IsBackgroundPicture(path), accepted);
}

void tst_Game5Background::invokeRequest_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain path") << u"/tmp/LUMCreator/game5/Bg.png"_s
                                << u"<invoke name=\"LoadBg\" returntype=\"xml\"><arguments><string>"
                                   "/tmp/LUMCreator/game5/Bg.png</string></arguments></invoke>"_s;
    // A raw & or < in a folder name would make the request malformed XML, so the path is escaped
    // before it goes between the tags.
    QTest::newRow("markup characters escaped")
        << u"/tmp/a&b <c> \"d\"/Bg.jpg"_s
        << u"<invoke name=\"LoadBg\" returntype=\"xml\"><arguments><string>"
           "/tmp/a&amp;b &lt;c&gt; &quot;d&quot;/Bg.jpg</string></arguments></invoke>"_s;
    // An empty value still gives an empty string element, so the call keeps its one argument.
    QTest::newRow("empty path") << QString()
                                << u"<invoke name=\"LoadBg\" returntype=\"xml\"><arguments><string>"
                                   "</string></arguments></invoke>"_s;
}

void tst_Game5Background::invokeRequest()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(InvokeRequest(u"LoadBg"_s, value, u"string"_s, u"string"_s), expected);
}

void tst_Game5Background::actualSizeText()
{
    // The bar separates width from height, in that order.
    QCOMPARE(ActualSizeText(u"800|600"_s), u"( 800 x 600 )"_s);
}

// The guiless main creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(tst_Game5Background)
#include "tst_game5background.moc"
