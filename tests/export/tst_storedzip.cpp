// The stored ZIP writer of the learning-platform package, read back by libzip and tested by unzip.
#include "export/storedzip.h"
#include "filebytes.h"
#include "zipentries.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// unzip's own test of every entry (headers against the directory, CRC-32 of the data); its output on failure.
QString UnzipTest(const QString& archive)
{
    QProcess unzip;
    // The letters stand for test and for very quiet output, so normally text appears only when
    // something is wrong. The program must be on the path; if it cannot be started, the wait below
    // fails and the test reports that it did not finish.
    unzip.start(u"unzip"_s, {u"-tqq"_s, archive});
    if (!unzip.waitForFinished(30000))
        return u"unzip did not finish"_s;
    // The exit code means something only after a normal exit; a crashed process must not pass as
    // code 0.
    if (unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(unzip.readAllStandardOutput() + unzip.readAllStandardError());
}

QStringList HiddenFiles(const QString& folder)
{
    // The Hidden flag is needed as well as the pattern, because Qt leaves dot files out of a
    // listing by default. The tests use this to find temporary files left beside an archive.
    return QDir(folder).entryList({u".*"_s}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// One temporary folder serves all tests and rows. Sources go under "in" and each test keeps its
// archive in a folder of its own, so a leftover is found beside the archive that caused it.
class TestStoredZip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // The name may contain folders, which are created first. An empty string means the file could
    // not be written, so callers check it before using it as a source.
    QString Made(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_tmp.filePath(u"in/"_s + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return WriteBytes(path, bytes) ? path : QString();
    }

private slots:
    void entriesReadBackAsWritten_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<QList<bool>>("fromFile");
        // 786,449 bytes: 17 more than three times 256 KiB, so a copy made in pieces of a power of
        // two ends on a short piece.
        QByteArray large(3 * 256 * 1024 + 17, '\0');
        // The bytes run through all 256 values, NUL included: i = 1 gives 7919 >> 3 = 989, stored
        // as 221. The product passes six billion near the end, so the index has to be a 64-bit
        // number.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 7919) >> 3);
        QTest::newRow("bytes, then files")
            << QStringList{u"imsmanifest.xml"_s, u"index.html"_s, u"data/content/0001.mp3"_s}
            << QList<QByteArray>{"<manifest/>\n", "<html></html>", large} << QList<bool>{false, true, true};
        // Length zero is tried both from a file and from memory, because the two take their data
        // in different ways.
        QTest::newRow("an empty file and an empty text")
            << QStringList{u"data/empty.mp3"_s, u"empty.txt"_s} << QList<QByteArray>{"", ""}
            << QList<bool>{true, false};
        QTest::newRow("names in Chinese") << QStringList{u"單字練習區/題目.txt"_s, u"data/背景.png"_s}
                                          << QList<QByteArray>{"天地", "PNG"} << QList<bool>{false, true};
    }

    // Every entry in order with its own bytes; unzip finds headers and CRCs right.
    void entriesReadBackAsWritten()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(QList<bool>, fromFile);
        QList<StoredZipEntry> entries;
        for (qsizetype i = 0; i < names.size(); ++i) {
            // An entry has its data either in a file, with the path set, or in memory, with an
            // empty path.
            if (fromFile[i]) {
                const QString file = Made(names[i], contents[i]);
                QVERIFY(!file.isEmpty());
                entries.append({names[i].toUtf8(), file, QByteArray()});
            } else {
                entries.append({names[i].toUtf8(), QString(), contents[i]});
            }
        }
        const QString zip = m_tmp.filePath(u"out/package.zip"_s);
        QVERIFY(QDir().mkpath(QFileInfo(zip).absolutePath()));
        const Result r = WriteStoredZip(zip, entries);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(ZipEntryNames(zip), names);
        // The fallback differs from the contents of every row, so an unreadable entry fails even
        // where an empty one is expected.
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(ZipEntryData(zip, names[i]).value_or("unreadable"), contents[i]);
        const QString tested = UnzipTest(zip);
        QVERIFY2(tested.isEmpty(), qPrintable(tested));
        // Temporary files are often readable by their owner alone. The finished package must be
        // readable by others too, since it is meant to be passed on.
        QVERIFY(QFileInfo(zip).permissions().testFlag(QFileDevice::ReadOther));
        QVERIFY(HiddenFiles(QFileInfo(zip).absolutePath()).isEmpty());
    }

    void badSourceLeavesTheOldArchive_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("said");
        QTest::newRow("a missing file") << u"in/missing.mp3"_s << u"missing.mp3"_s;
        QTest::newRow("a folder") << u"in/folder"_s << u"folder"_s;
    }

    // A source that cannot be read stops the archive: the one already there stays, nothing passing is left.
    void badSourceLeavesTheOldArchive()
    {
        QFETCH(QString, source);
        QFETCH(QString, said);
        QVERIFY(QDir().mkpath(m_tmp.filePath(u"in/folder"_s)));
        const QString zip = m_tmp.filePath(u"old/package.zip"_s);
        QVERIFY(WriteBytes(zip, "the old package"));
        const QString good = Made(u"good.mp3"_s, "sound");
        // The good entry comes first, so the failure strikes when there is already something to
        // write and the unfinished archive has to be discarded.
        const Result r = WriteStoredZip(zip, {{"good.mp3", good, {}}, {"bad", m_tmp.filePath(source), {}}});
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(said), qPrintable(r.error));
        QCOMPARE(ReadBytes(zip), QByteArray("the old package"));
        QVERIFY(HiddenFiles(QFileInfo(zip).absolutePath()).isEmpty());
    }

    // A package written again over the last one replaces it whole.
    void writingAgainReplacesTheArchive()
    {
        const QString zip = m_tmp.filePath(u"again/package.zip"_s);
        QVERIFY(QDir().mkpath(QFileInfo(zip).absolutePath()));
        // The first text is the longer one: writing over it in place without cutting the file
        // would leave old bytes behind the new archive.
        QVERIFY(WriteStoredZip(zip, {{"a.txt", {}, "first, and longer than the second"}}).ok);
        QVERIFY(WriteStoredZip(zip, {{"b.txt", {}, "second"}}).ok);
        QCOMPARE(ZipEntryNames(zip), QStringList{u"b.txt"_s});
        QCOMPARE(ZipEntryData(zip, u"b.txt"_s).value_or("unreadable"), QByteArray("second"));
    }
};

QTEST_GUILESS_MAIN(TestStoredZip)
#include "tst_storedzip.moc"
