#include "core/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("t.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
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
        QTest::newRow("quotes removed") << "Main"
                                        << "Game"
                                        << "3";
        QTest::newRow("section and key without regard to case") << "MAIN"
                                                                << "gAmE"
                                                                << "3";
        QTest::newRow("unquoted value with spaces trimmed") << "Game2"
                                                            << "QuestionTime"
                                                            << "10";
        QTest::newRow("same key in another section") << "Game3"
                                                     << "QuestionTime"
                                                     << "11.5";
        QTest::newRow("missing key") << "Main"
                                     << "Other"
                                     << "";
        QTest::newRow("missing section") << "Game9"
                                         << "QuestionTime"
                                         << "";
        QTest::newRow("comment line is no key") << "Game3"
                                                << ";QuestionTime"
                                                << "";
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
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), m_dir.filePath("none.ini")),
                 QString());
    }

    void writeCreatesFileInWindowsForm()
    {
        const QString path = m_dir.filePath(QStringLiteral("config.ini"));
        QFile::remove(path);
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("3"), path));
        QCOMPARE(read(path), QByteArray("[Main]\r\nGame=\"3\"\r\n"));
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), path), QStringLiteral("3"));
    }

    void writeReplacesKeyAndKeepsTheRest()
    {
        const QString path = write("[Main]\r\nGame=\"2\"\r\nOther=x\r\n[Next]\r\nGame=\"9\"\r\n");
        QVERIFY(WriteIniValue(QStringLiteral("main"), QStringLiteral("GAME"), QStringLiteral("5"), path));
        QCOMPARE(read(path), QByteArray("[Main]\r\nGAME=\"5\"\r\nOther=x\r\n[Next]\r\nGame=\"9\"\r\n"));
    }

    void writeAddsKeyToExistingSection()
    {
        const QString path = write("[Main]\r\nA=1\r\n\r\n[Next]\r\nB=2\r\n");
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("4"), path));
        QCOMPARE(ReadIniValue(QStringLiteral("Main"), QStringLiteral("Game"), path), QStringLiteral("4"));
        QCOMPARE(ReadIniValue(QStringLiteral("Next"), QStringLiteral("B"), path), QStringLiteral("2"));
        QVERIFY(read(path).startsWith("[Main]\r\nA=1\r\nGame=\"4\"\r\n"));
    }

    void writeIntoMissingFolderFails()
    {
        QVERIFY(!WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("1"),
                               m_dir.filePath(QStringLiteral("none/config.ini"))));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
