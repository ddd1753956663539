/*
 * Tests reading and writing single values in INI files at the byte level. Most tests put exact
 * bytes into a file with write(), call ReadIniValue or WriteIniValue, and compare either the value
 * or the raw bytes from read(). The files live in one temporary folder shared by all tests, so a
 * test that needs a file to be absent has to remove it first. Failures must show as false with an
 * error text, or as an empty string in the form that returns the value.
 */
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TestIniFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Reuses the one name t.ini and truncates it, so each call replaces the previous test's
    // content. The file closes when f goes out of scope, so the bytes are on hand before the
    // caller uses the path.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("t.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // Opens without QIODevice::Text, so CR LF pairs reach the comparison unchanged.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void readsWindowsForm_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quotes removed") << u"Main"_s << u"Game"_s << u"3"_s;
        QTest::newRow("section and key without regard to case") << u"MAIN"_s << u"gAmE"_s << u"3"_s;
        QTest::newRow("unquoted value with spaces trimmed") << u"Game2"_s << u"QuestionTime"_s << u"10"_s;
        // Both Game2 and game3 hold this key. Getting 11.5 and not 10 shows that the search stays
        // inside the requested section.
        QTest::newRow("same key in another section") << u"Game3"_s << u"QuestionTime"_s << u"11.5"_s;
        QTest::newRow("missing key") << u"Main"_s << u"Other"_s << u""_s;
        QTest::newRow("missing section") << u"Game9"_s << u"QuestionTime"_s << u""_s;
        // The file has the line ;QuestionTime=1, so treating it as an ordinary key would return 1
        // here.
        QTest::newRow("comment line is no key") << u"Game3"_s << u";QuestionTime"_s << u""_s;
    }
    void readsWindowsForm()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = write("[Main]\r\nGame=\"3\"\r\n\r\n[Game2]\r\nQuestionTime = 10 \r\n"
                                   "[game3]\r\n;QuestionTime=1\r\nQuestionTime=\"11.5\"\r\n");
        QCOMPARE(ReadIniValue(section, key, path), expected);
    }

    void missingFileReadsEmpty()
    {
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), m_dir.filePath(u"none.ini"_s)),
                 QString());
    }

    void writeCreatesFileInWindowsForm()
    {
        const QString path = m_dir.filePath(QStringLiteral("config.ini"));
        // Makes sure the write has to create the file, section and key from nothing.
        QFile::remove(path);
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("3"), path));
        QCOMPARE(read(path), QByteArray("[Main]\r\nGame=\"3\"\r\n"));
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), path), QStringLiteral("3"));
    }

    void writeReplacesKeyAndKeepsTheRest()
    {
        const QString path = write("[Main]\r\nGame=\"2\"\r\nOther=x\r\n[Next]\r\nGame=\"9\"\r\n");
        QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("GAME"), QStringLiteral("5"), path));
        // The section header keeps its old spelling [Main], while the key line is rewritten with
        // the caller's spelling GAME. The equal key under [Next] keeps its 9.
        QCOMPARE(read(path), QByteArray("[Main]\r\nGAME=\"5\"\r\nOther=x\r\n[Next]\r\nGame=\"9\"\r\n"));
    }

    void writeAddsKeyToExistingSection()
    {
        const QString path = write("[Main]\r\nA=1\r\n\r\n[Next]\r\nB=2\r\n");
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("4"), path));
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), path), QStringLiteral("4"));
        QCOMPARE(ReadIniValue(QStringLiteral("Next"), QStringLiteral("B"), path), QStringLiteral("2"));
        // The new key must directly follow A=1, the last key of its section. Appended at the end
        // of the file it would belong to [Next].
        QVERIFY(read(path).startsWith("[Main]\r\nA=1\r\nGame=\"4\"\r\n"));
    }

    void writeIntoMissingFolderFails()
    {
        QVERIFY(!WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("1"),
                               m_dir.filePath(QStringLiteral("none/config.ini"))));
    }
    // Files a stranger can put where a project's config.ini belongs: neither read nor replaced.
    void refusesWhatNoIniFileCanBe_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("larger than any INI") << u"huge"_s;
        QTest::newRow("link to an endless device") << u"device"_s;
        QTest::newRow("pipe") << u"pipe"_s;
        QTest::newRow("folder") << u"folder"_s;
    }
    void refusesWhatNoIniFileCanBe()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(QStringLiteral("hostile-") + kind + QStringLiteral(".ini"));
        if (kind == QLatin1String("huge")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The content starts as a valid INI file with the requested key, so only the size can
            // be the reason for the refusal.
            f.write("[Main]\r\nGame=\"1\"\r\n");
            QVERIFY(f.resize(200 * 1024 * 1024)); // sparse: no disk space used
        } else if (kind == QLatin1String("device")) {
            // Reading this device never reaches an end, and its reported size is 0, so a size
            // limit alone would not stop the read.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("pipe")) {
            // Opening a pipe for reading normally blocks until a writer appears, so a plain open
            // would hang the test. mkfifo returns 0 on success.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(QDir(m_dir.path()).mkdir(QFileInfo(path).fileName()));
        }
        const QFileInfo before(path);
        // The value starts filled so that the check below proves a failed read clears it and does
        // not leave the old content behind.
        QString value = QStringLiteral("old"), err;
        QVERIFY(!ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), path, value, err));
        QVERIFY(!err.isEmpty());
        QCOMPARE(value, QString());
        // The form without an error parameter must turn the same refusal into an empty string.
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), path), QString());

        // Emptied so that the text checked after the write comes from the write and not from the
        // earlier read.
        err.clear();
        QVERIFY(
            !WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("2"), path, err));
        QVERIFY(!err.isEmpty());
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isFile(), before.isFile());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.size(), before.size());
    }

    void readsAKeyAfterManyShortLines()
    {
        // Half a million lines of one letter, each ended by a lone CR, make about 1 MB. CR alone
        // has to end a line, or Game would sit in the middle of one huge line and not be found.
        // Work that grows with the square of the line count would show here as a very slow test.
        QByteArray bytes = "[Main]\r\n";
        for (int i = 0; i < 500000; ++i)
            bytes += "a\r";
        bytes += "Game=\"7\"\n";
        const QString path = write(bytes);
        QString value, err;
        QVERIFY(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), path, value, err));
        QCOMPARE(value, QStringLiteral("7"));
    }

    void writeKeepsBytesOfLinesItDoesNotChange()
    {
        // "中文" in Big5, from a settings file of an older machine: not UTF-8.
        const QByteArray big5Line = "Title=\"\xA4\xA4\xA4\xE5\"";
        // Non-UTF-8 bytes stand in a value before the changed key, in a later section name and in
        // that section's value. Decoding and encoding the whole file would replace them, so
        // unchanged lines must pass through as bytes; only "1" may become "2".
        const QString path =
            write("[Main]\r\n" + big5Line + "\r\nGame=\"1\"\r\n[\xB4\xFA]\r\nK=\xA6\xE6\r\n");
        QString err;
        QVERIFY(
            WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("2"), path, err));
        QCOMPARE(read(path), "[Main]\r\n" + big5Line + "\r\nGame=\"2\"\r\n[\xB4\xFA]\r\nK=\xA6\xE6\r\n");
    }

    void writeRefusesLineBreaks_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as it is, this value would close its own quote and add a section [Evil] with a
        // key Run to the file.
        QTest::newRow("value with a new section") << u"Main"_s << u"Game"_s << u"1\"\r\n[Evil]\r\nRun=\"x"_s;
        QTest::newRow("value with LF") << u"Main"_s << u"Game"_s << u"1\nOther=2"_s;
        QTest::newRow("value with CR") << u"Main"_s << u"Game"_s << u"1\rOther=2"_s;
        // Section and key end up in the file as well, so a line break in either must be refused
        // just like one in the value.
        QTest::newRow("key with LF") << u"Main"_s << u"Game\n[Evil]"_s << u"1"_s;
        QTest::newRow("section with CR") << u"Main]\r[Evil"_s << u"Game"_s << u"1"_s;
    }
    void writeRefusesLineBreaks()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray old = "[Main]\r\nGame=\"0\"\r\n";
        const QString path = write(old);
        QString err;
        QVERIFY(!WriteIniValue(section, key, value, path, err));
        QVERIFY(!err.isEmpty());
        // The old bytes must still be there in full: the refusal has to come before the file is
        // truncated or rewritten.
        QCOMPARE(read(path), old);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
