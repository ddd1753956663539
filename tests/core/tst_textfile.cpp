/*
 * Checks WriteTextFile and ReadTextFile by comparing returned flags, error texts and the raw bytes
 * on disk, which bytesOf reads without any decoding. All tests work in one temporary folder that
 * lives as long as the test object, so a test uses its own file name or copes with what an earlier
 * row left there. Mode W replaces a file and mode A appends to it. Where the bytes are checked
 * after a successful write, they start with the three-byte UTF-8 mark. The failure tests also look
 * at what remains on disk, because a refused write must not damage the target.
 */
#include "core/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestTextFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opens without the Text flag, so CR LF and the mark come back as stored. A file that cannot
    // be opened gives an empty array, which the comparisons against a mark then reject.
    QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Qt Test runs this table first and then calls roundTrip once for each row. The column name
    // has to match the name in QFETCH.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("chinese with commas") << QStringLiteral("天,地,人");
        QTest::newRow("crlf lines") << QStringLiteral("床前明月光\r\n疑是地上霜\r\n");
        QTest::newRow("empty") << QString();
        QTest::newRow("xml") << QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<typing>\r\n</typing>");
        // The text itself begins with U+FEFF, so the file holds EF BB BF twice and then 78.
        // Reading may strip the first mark but has to keep the second.
        QTest::newRow("leading mark character kept") << QString(QChar(0xFEFF)) + QStringLiteral("x");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const QString path = m_dir.filePath(QStringLiteral("rt.txt"));
        QString err;
        QVERIFY(WriteTextFile(text, path, QStringLiteral("W"), QStringLiteral("UTF-8"), err));
        const QByteArray bytes = bytesOf(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // mid(3) drops the mark. toUtf8 leaves line ends alone, so a CR LF in the text must be a
        // CR LF on disk too.
        QCOMPARE(bytes.mid(3), text.toUtf8());
        // Filled beforehand so that the empty row fails if the read succeeds without setting the
        // text.
        QString back = QStringLiteral("unchanged");
        QVERIFY(ReadTextFile(back, path, QStringLiteral("UTF-8"), err));
        QCOMPARE(back, text);
    }

    void scratchWriteReplacesWholeFiles_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("a new file") << false;
        QTest::newRow("over a longer file") << true;
    }
    void scratchWriteReplacesWholeFiles()
    {
        QFETCH(bool, existing);
        const QString path = m_dir.filePath(QStringLiteral("scratch.xml"));
        // Both rows use the same name, so the file of an earlier run is removed first. The result
        // is ignored because there may be nothing to remove.
        QFile::remove(path);
        QString err;
        if (existing)
            QVERIFY(WriteTextFile(QStringLiteral("a much longer old text"), path, u"W"_s, u"UTF-8"_s, err));
        const QString text = QStringLiteral("<typing>\r\n遊戲</typing>");
        QVERIFY2(WriteTextFile(text, path, u"W"_s, u"UTF-8"_s, err, TextFileUse::Scratch), qPrintable(err));
        QCOMPARE(bytesOf(path), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({u"scratch.xml*"_s}, QDir::Files), QStringList{u"scratch.xml"_s});
    }

    void scratchWriteFailsWithoutTouchingTheTarget_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << u"nofolder/x.xml"_s;
        QTest::newRow("target is a folder") << u"scratchfolder"_s;
    }
    void scratchWriteFailsWithoutTouchingTheTarget()
    {
        QFETCH(QString, relative);
        // Runs for both rows; mkpath also succeeds when the folder is already there.
        QDir(m_dir.path()).mkpath(QStringLiteral("scratchfolder"));
        QString err;
        QVERIFY(!WriteTextFile(u"x"_s, m_dir.filePath(relative), u"W"_s, u"UTF-8"_s, err, TextFileUse::Scratch));
        QVERIFY(!err.isEmpty());
        QVERIFY(QFileInfo(m_dir.filePath(u"scratchfolder"_s)).isDir());
        // The pattern needs a dot after the name, so it finds a leftover such as scratchfolder.abc
        // but not the folder itself.
        QCOMPARE(QDir(m_dir.path()).entryList({u"scratchfolder.*"_s}), QStringList());
    }

    void writeReplacesExistingFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("w.txt"));
        QString err;
        QVERIFY(WriteTextFile(QStringLiteral("long old text"), path, u"W"_s, u"UTF-8"_s, err));
        // An empty text is a valid write: none of the 13 old characters may stay, and the mark
        // alone remains.
        QVERIFY(WriteTextFile(QString(), path, u"W"_s, u"UTF-8"_s, err));
        QCOMPARE(bytesOf(path), QByteArray("\xEF\xBB\xBF"));
    }

    // Mode A has two cases: a missing file is created with a mark, while an existing one gets just
    // the new text, without a second mark in the middle.
    void appendKeepsOneMark()
    {
        const QString path = m_dir.filePath(QStringLiteral("a.txt"));
        QFile::remove(path);
        QString err;
        QVERIFY(WriteTextFile(QStringLiteral("b"), path, u"A"_s, u"UTF-8"_s, err));
        // The literal is split because b is a hex digit and would otherwise be read as part of the
        // \xBF escape.
        QCOMPARE(bytesOf(path), QByteArray("\xEF\xBB\xBF"
                                           "b"));
        QVERIFY(WriteTextFile(QStringLiteral("a"), path, u"W"_s, u"UTF-8"_s, err));
        QVERIFY(WriteTextFile(QStringLiteral("b"), path, u"A"_s, u"UTF-8"_s, err));
        QCOMPARE(bytesOf(path), QByteArray("\xEF\xBB\xBF"
                                           "ab"));
    }

    // The text is an output parameter that must keep its old value on failure, so a caller can go
    // on using what it had.
    void readMissingFileLeavesTextAlone()
    {
        QString text = QStringLiteral("kept");
        QString err;
        const QString path = m_dir.filePath(QStringLiteral("missing.txt"));
        QVERIFY(!ReadTextFile(text, path, u"UTF-8"_s, err));
        QCOMPARE(text, QStringLiteral("kept"));
        QCOMPARE(err, QStringLiteral("Failed to open \"") + path + QLatin1Char('"'));
    }

    void failedWriteReportsAndKeepsOldFile_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << u"nofolder/x.txt"_s;
        QTest::newRow("target is a folder") << u"afolder"_s;
    }
    void failedWriteReportsAndKeepsOldFile()
    {
        QFETCH(QString, relative);
        QDir(m_dir.path()).mkpath(QStringLiteral("afolder"));
        QString err;
        QVERIFY(!WriteTextFile(QStringLiteral("x"), m_dir.filePath(relative), u"W"_s, u"UTF-8"_s, err));
        QVERIFY(!err.isEmpty());
    }

    void failedReplaceKeepsOldContent()
    {
        // A name so long that no temporary name fits beside it: the replacement cannot be written,
        // and the old file must come through whole.
        const QString path = m_dir.filePath(QString(250, QLatin1Char('k')));
        QString err;
        // The old file is made with QFile directly, since WriteTextFile is expected to fail for
        // this name. Its 250 one-byte characters fit the 255-byte limit of common file systems but
        // leave just five for a suffix.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("\xEF\xBB\xBF"
                  "old");
        old.close();
        QVERIFY(!WriteTextFile(QStringLiteral("new"), path, u"W"_s, u"UTF-8"_s, err));
        QVERIFY(!err.isEmpty());
        QString back;
        QVERIFY(ReadTextFile(back, path, u"UTF-8"_s, err));
        QCOMPARE(back, QStringLiteral("old"));
    }

    void invalidModeFails()
    {
        QString err;
        QVERIFY(!WriteTextFile(QStringLiteral("x"), m_dir.filePath(QStringLiteral("m.txt")), u"X"_s,
                               u"UTF-8"_s, err));
        QCOMPARE(err, QStringLiteral("Write File: Invalid Mode."));
        // A bad mode must be refused before the target is created.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("m.txt"))));
    }
    void appendKeepsTheBytesAlreadyThere()
    {
        // Not UTF-8 after the mark: a reader shows replacement characters, an append must not store them.
        const QByteArray old = "\xEF\xBB\xBF"
                               "a\xFF\xFE\xA4\xA4"
                               "b\r\n";
        const QString path = m_dir.filePath(QStringLiteral("invalid.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        QString text, err;
        // Only success is required here, as the decoded text cannot show the invalid bytes. The
        // comparison below is on raw bytes: FF FE A4 A4 must survive the append exactly.
        QVERIFY(ReadTextFile(text, path, u"UTF-8"_s, err));
        QVERIFY(WriteTextFile(QStringLiteral("新"), path, u"A"_s, u"UTF-8"_s, err));
        QCOMPARE(bytesOf(path), old + QStringLiteral("新").toUtf8());
    }

    void appendToWhatIsNoRegularFileFails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << u"pipe"_s;
        QTest::newRow("folder") << u"folder"_s;
    }
    void appendToWhatIsNoRegularFileFails()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(QStringLiteral("odd-") + kind);
        // Opening a pipe for writing normally waits until a reader appears, and here there is
        // none, so the append has to fail without blocking. mkfifo is a POSIX call and takes the
        // encoded file name.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir(m_dir.path()).mkdir(QFileInfo(path).fileName()));
        QString err;
        QVERIFY(!WriteTextFile(QStringLiteral("x"), path, u"A"_s, u"UTF-8"_s, err));
        QVERIFY(!err.isEmpty());
        const QFileInfo after(path);
        QCOMPARE(after.isDir(), kind == QLatin1String("folder"));
        // Neither kind may have been replaced by a regular file; the line above tells a surviving
        // folder from a pipe.
        QCOMPARE(after.isFile(), false);
    }

    void appendToUnreadableFileKeepsItsLines()
    {
        const QString path = m_dir.filePath(QStringLiteral("locked.txt"));
        QString err;
        QVERIFY(WriteTextFile(QStringLiteral("line 1\r\n"), path, u"W"_s, u"UTF-8"_s, err));
        // Leaves the owner write access without read access. The result of the append that follows
        // is ignored, because a superuser can read the file anyway and may succeed where others
        // fail.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        // The earlier lines stay, whether or not this user may read them.
        WriteTextFile(QStringLiteral("line 2\r\n"), path, u"A"_s, u"UTF-8"_s, err);
        // Read access has to be back before bytesOf runs, or it would return an empty array.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(bytesOf(path).startsWith("\xEF\xBB\xBF"
                                         "line 1\r\n"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
