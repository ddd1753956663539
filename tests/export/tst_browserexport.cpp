// The browser forms of an exported folder against fixture folders: what index.html is made of, and the
// learning-platform package (its manifest and its entries, read back through libzip).
#include "export/browserexport.h"
#include "export/scormpackage.h"
#include "exportfixture.h"
#include "zipentries.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

QList<QuestionSlot> Slots(const QList<std::tuple<int, QString, QString>>& filled)
{
    QList<QuestionSlot> questionSlots(50);
    for (const auto& [slot, text, ans] : filled)
        questionSlots[slot - 1] = QuestionSlot{text, ans};
    return questionSlots;
}

// The data the page carries, as the page's own script reads it: the text of its JSON script element.
QJsonObject PageData(const QString& page)
{
    const QString open = u"<script type=\"application/json\" id=\"lumBrowserParts\">"_s;
    const qsizetype from = page.indexOf(open);
    if (from < 0)
        return {};
    const qsizetype start = from + open.size();
    const qsizetype end = page.indexOf(u"</script>"_s, start);
    return QJsonDocument::fromJson(page.mid(start, end - start).toUtf8()).object();
}

struct Manifest
{
    QString error;
    QString scormType;
    QString href;
    QString masteryScore;
    QString schemaVersion;
    QStringList files;
    int resources = 0;
};

// The manifest as a real XML parser reads it.
Manifest ReadManifest(const QByteArray& bytes)
{
    Manifest m;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        if (name == u"resource") {
            ++m.resources;
            m.scormType = reader.attributes()
                              .value(u"http://www.adlnet.org/xsd/adlcp_rootv1p2"_s, u"scormtype"_s)
                              .toString();
            m.href = reader.attributes().value(u"href"_s).toString();
        } else if (name == u"file") {
            m.files << reader.attributes().value(u"href"_s).toString();
        } else if (name == u"masteryscore" &&
                   reader.namespaceUri() == u"http://www.adlnet.org/xsd/adlcp_rootv1p2") {
            m.masteryScore = reader.readElementText();
        } else if (name == u"schemaversion") {
            m.schemaVersion = reader.readElementText();
        }
    }
    if (reader.hasError())
        m.error = reader.errorString();
    return m;
}

} // namespace

class TestBrowserExport : public QObject
{
    Q_OBJECT

private slots:
    // The questions, the opening and the ending travel inside the page; the host script follows them,
    // so the page needs no file of its own but the media.
    void pageCarriesQuestionsAndFrames()
    {
        ExportFixture f(2);
        f.AddContent(u"0001.mp3"_s);
        QVERIFY(ExportSlots(2, f.Sources(10), Slots({{1, u"天"_s, u"a,b"_s}, {4, u"地"_s, u"c"_s}}),
                            f.Target(), {})
                    .ok);
        const QString page = QString::fromUtf8(ReadBytes(f.Target() + u"index.html"_s));
        const QJsonObject data = PageData(page);
        QCOMPARE(data.value(u"typing"_s).toString().toUtf8(), f.Xml().mid(3));
        QCOMPARE(data.value(u"opening"_s).toString(), u"<html><head></head><body>opening</body></html>"_s);
        QCOMPARE(data.value(u"ending"_s).toString(), u"<html><head></head><body>ending</body></html>"_s);
        QCOMPARE(data.value(u"game"_s).toInt(), 2);
        QCOMPARE(data.value(u"keys"_s).toBool(), true);
        QCOMPARE(data.value(u"masteryScore"_s).toInt(), ScormMasteryScore);
        QVERIFY(page.startsWith(u"<html><body><p>game</p>"_s));
        QVERIFY(page.indexOf(u"window.hostRan = true;"_s) > page.indexOf(u"lumBrowserParts"_s));
        QVERIFY(page.endsWith(u"</script>\n</body></html>"_s));
    }

    // A question that looks like markup stays a question: it cannot end the data element early.
    void markupInAQuestionStaysData()
    {
        ExportFixture f(4);
        const QString text = u"</script><!--<script>alert(1)</script>"_s;
        QVERIFY(ExportSlots(4, f.Sources(60), Slots({{1, text, QString()}}), f.Target(), {}).ok);
        const QString page = QString::fromUtf8(ReadBytes(f.Target() + u"index.html"_s));
        QCOMPARE(page.count(u"</script>"_s), 2);
        QVERIFY(PageData(page).value(u"typing"_s).toString().contains(u"qn=\"&lt;/script&gt;"_s));
    }

    void packageListsEveryFile_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QStringList>("media");
        QTest::newRow("pictures of game 1") << 1 << QStringList{u"data/content/1a01.jpg"_s};
        QTest::newRow("recordings and music of game 2")
            << 2 << QStringList{u"data/bgm.mp3"_s, u"data/content/0001.mp3"_s, u"data/content/0003.mp3"_s};
        QTest::newRow("background of game 5") << 5 << QStringList{u"data/Bg.png"_s};
    }

    // One SCO over index.html; its resource lists every other entry of the package, and the entries are
    // the folder's own files.
    void packageListsEveryFile()
    {
        QFETCH(int, game);
        QFETCH(QStringList, media);
        ExportFixture f(game, {u"1a01.jpg"_s, u"2b02.jpg"_s});
        Result r;
        if (game == 1) {
            r = ExportParts(f.Sources(3), {true, false}, f.Target(), {});
        } else if (game == 2) {
            f.AddContent(u"0001.mp3"_s);
            f.AddContent(u"0003.mp3"_s);
            f.AddMusic();
            r = ExportSlots(2, f.Sources(10), Slots({{1, u"天"_s, u"a"_s}, {3, u"地"_s, u"c"_s}}), f.Target(),
                            {});
        } else {
            f.AddContent(u"Bg.png"_s, "PNG");
            r = ExportPassage(f.Sources(0), u"春眠不覺曉"_s, f.Target(), {});
        }
        QVERIFY2(r.ok, qPrintable(r.error));

        const QString zip = f.Target() + u"遊戲_001.zip"_s;
        QStringList entries = ZipEntryNames(zip);
        QVERIFY(entries.removeOne(u"imsmanifest.xml"_s));
        QCOMPARE(entries, QStringList{u"index.html"_s} + media);
        const Manifest m = ReadManifest(ZipEntryData(zip, u"imsmanifest.xml"_s).value_or(QByteArray()));
        QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
        QCOMPARE(m.schemaVersion, u"1.2"_s);
        QCOMPARE(m.resources, 1);
        QCOMPARE(m.scormType, u"sco"_s);
        QCOMPARE(m.href, u"index.html"_s);
        QCOMPARE(m.masteryScore, QString::number(ScormMasteryScore));
        QCOMPARE(m.files, entries);
        for (const QString& entry : std::as_const(entries))
            QCOMPARE(ZipEntryData(zip, entry).value_or(QByteArray("missing")), ReadBytes(f.Target() + entry));
        // Renamed into place whole, and readable by whoever serves or uploads it.
        const QStringList hidden =
            QDir(f.Target()).entryList({u".*"_s}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u", "_s)));
        QVERIFY(QFileInfo(zip).permissions().testFlag(QFileDevice::ReadOther));
    }

    // Without the browser parts in the template the export fails and says which file is missing.
    void missingPartStopsTheExport()
    {
        ExportFixture f(3);
        QVERIFY(QFile::remove(f.TemplateFolder() + u"browser/host.js"_s));
        const Result r =
            ExportSlots(3, f.Sources(15), Slots({{1, u"天地"_s, u"mkgpd"_s}}), f.Target(), {});
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(u"host.js"_s), qPrintable(r.error));
        QVERIFY(!QFile::exists(f.Target() + u"index.html"_s));
        QVERIFY(!QFile::exists(f.Target() + u"遊戲_001.zip"_s));
    }
};

QTEST_GUILESS_MAIN(TestBrowserExport)
#include "tst_browserexport.moc"
