// A save or an open that fails tells the teacher why, beneath the fixed message, in every game's real
// window: a content file that cannot be written or read, and a disk that fills while the archive is
// written.
#include "core/inifile.h"
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "games/registergames.h"
#include "gamewindowclose.h"
#include "modaldriver.h"
#include "shell/gamewindows.h"
#include "shell/projectcommands.h"
#include "smalldisk.h"
#include "storage/modzip.h"
#include "ui/hotbutton.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using namespace Qt::StringLiterals;

class TestFailureReasons : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    int m_serial = 0;

    QString freshFolder(const QString& name)
    {
        const QString folder = m_tmp.path() + u"/%1-%2/"_s.arg(name).arg(++m_serial);
        QDir().mkpath(folder);
        return folder;
    }

    // A new project of the game in its real window, as the main window's game button starts it.
    GameWindow* startGame(int game)
    {
        GameWindow* window = LoadGameWindow(game);
        QDir(EditorState.GameFolder).removeRecursively();
        QDir().mkpath(EditorState.GameFolder);
        window->InitBg();
        window->show();
        return window;
    }

    // The message the Save button ends with, when the teacher saves to path.
    SeenModal saveThroughTheButton(GameWindow* window, const QString& path)
    {
        ModalDriver driver;
        driver.chooseFile(path);
        driver.answer(QMessageBox::Ok);
        QTest::mouseClick(window->btnSave, Qt::LeftButton, {}, QPoint(5, 5));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!driver.pending(), 20000); }();
        return driver.seen.value(driver.seen.size() - 1);
    }

    // What the open command answers, and the message it ends with, when the teacher opens archive.
    struct OpenOutcome
    {
        bool opened;
        SeenModal shown;
    };
    static OpenOutcome openThroughTheCommand(const QString& archive)
    {
        ModalDriver driver;
        driver.chooseFile(archive);
        driver.answer(QMessageBox::Ok);
        const bool opened = OpenProject();
        return {opened, driver.seen.value(driver.seen.size() - 1)};
    }

    // The content file of each game whose place a folder can take.
    static QString contentFile(int game)
    {
        switch (game) {
        case 1:
            return u"data.txt"_s;
        case 5:
            return u"Text"_s;
        default:
            return u"Text0000"_s;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        RegisterGameWindows();
    }

    void init()
    {
        const QString root = freshFolder(u"root"_s);
        EditorState.Reset(QStringLiteral(LUM_STAGE "/LUMcreator/"), root + u"work/"_s, root);
        QDir().mkpath(EditorState.WorkFolder);
    }

    void cleanup()
    {
        UnloadGameWindow();
    }

    void failedSaveNamesItsReason_data()
    {
        QTest::addColumn<int>("game");
        QTest::newRow("game 1: data.txt cannot be written") << 1;
        QTest::newRow("game 2: Text0000 cannot be written") << 2;
        QTest::newRow("game 3: Text0000 cannot be written") << 3;
        QTest::newRow("game 4: Text0000 cannot be written") << 4;
        QTest::newRow("game 5: Text cannot be written") << 5;
    }
    void failedSaveNamesItsReason()
    {
        QFETCH(int, game);
        GameWindow* window = startGame(game);
        // A folder where the content file goes: the write fails for any user, root included.
        QVERIFY(QDir().mkpath(EditorState.GameFolder + contentFile(game) + u"/inside"_s));
        const QString path = freshFolder(u"saves"_s) + u"week1.lum"_s;
        const SeenModal told = saveThroughTheButton(window, path);
        QCOMPARE(told.text, u"未能儲存檔案。"_s);
        QCOMPARE(told.icon, QMessageBox::Critical);
        QVERIFY2(told.informativeText.startsWith(u"無法寫入檔案："_s + path), qPrintable(told.informativeText));
        QVERIFY2(told.informativeText.contains(contentFile(game)), qPrintable(told.informativeText));
        QVERIFY(!QFile::exists(path));
    }

    void failedOpenNamesItsReason_data()
    {
        QTest::addColumn<int>("game");
        QTest::addColumn<QString>("told");
        // A missing file is found by the game's own reader; a folder in its place by the unpacking.
        const QString unreadable = u"無法讀取遊戲內容："_s;
        const QString damaged = u"檔案已損壞或不是本程式的專案檔："_s;
        QTest::newRow("game 1: data.txt missing") << 1 << unreadable;
        QTest::newRow("game 2: Text0000 is a folder") << 2 << damaged;
        QTest::newRow("game 3: Text0000 is a folder") << 3 << damaged;
        QTest::newRow("game 4: Text0000 is a folder") << 4 << damaged;
        QTest::newRow("game 5: Text is a folder") << 5 << damaged;
    }
    void failedOpenNamesItsReason()
    {
        QFETCH(int, game);
        QFETCH(QString, told);
        // A project as another tool might have packed it: the game named, its content damaged.
        const QString source = freshFolder(u"source"_s);
        QVERIFY(WriteIniValue(u"Main"_s, u"Game"_s, QString::number(game), source + u"config.ini"_s));
        const QString content = source + u"game%1/"_s.arg(game);
        QVERIFY(QDir().mkpath(content));
        if (game == 1)
        {
            QFile notes(content + u"notes.txt"_s);
            QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not the pictures") > 0);
        } else
            QVERIFY(QDir().mkpath(content + contentFile(game) + u"/inside"_s));
        const QString archive = freshFolder(u"archives"_s) + u"damaged.lum"_s;
        QVERIFY(ZipFolder(source, archive, QString()));

        const auto [opened, shown] = openThroughTheCommand(archive);
        QVERIFY(!opened);
        QCOMPARE(shown.text, u"未能開啟檔案。"_s);
        QVERIFY2(shown.informativeText.startsWith(told + archive), qPrintable(shown.informativeText));
        QVERIFY2(shown.informativeText.contains(contentFile(game)), qPrintable(shown.informativeText));
        QVERIFY(!EditorState.CurrentGameWindow);
    }

    // A passage far beyond what the game shows is refused from the archive's own listing: nothing of it
    // is unpacked, and the reason says why.
    void hugePassageIsRefusedBeforeUnpacking()
    {
        const QString source = freshFolder(u"source"_s);
        QVERIFY(WriteIniValue(u"Main"_s, u"Game"_s, u"5"_s, source + u"config.ini"_s));
        QVERIFY(QDir().mkpath(source + u"game5"_s));
        {
            QFile text(source + u"game5/Text"_s);
            QVERIFY(text.open(QIODevice::WriteOnly));
            const QByteArray line = u"床前明月光，疑是地上霜。\r\n"_s.toUtf8();
            for (int i = 0; i < 4 * 1024 * 1024 / line.size(); ++i)
                text.write(line);
        }
        const QString archive = freshFolder(u"archives"_s) + u"long.lum"_s;
        QVERIFY(ZipFolder(source, archive, QString()));

        const auto [opened, shown] = openThroughTheCommand(archive);
        QVERIFY(!opened);
        QCOMPARE(shown.text, u"未能開啟檔案。"_s);
        QVERIFY2(shown.informativeText.startsWith(u"無法讀取遊戲內容："_s + archive), qPrintable(shown.informativeText));
        QVERIFY2(shown.informativeText.contains(u"位元組"_s), qPrintable(shown.informativeText));
        QVERIFY(!QFile::exists(EditorState.WorkFolder + u"game5/Text"_s));
        QVERIFY(!EditorState.CurrentGameWindow);
    }

    // A disk that fills while the archive is written.
    void fullDiskSaveOfGame5ShowsTheZipReason()
    {
        const QString disk = freshFolder(u"disk"_s);
        const SmallDisk small(disk, 64 * 1024);
        QVERIFY(small.ready());

        // The default background alone is larger than the disk.
        GameWindow* window = startGame(5);
        QVERIFY(QFileInfo(EditorState.GameFolder + u"Bg.png"_s).size() > 64 * 1024);
        const QString path = disk + u"poem.lum"_s;
        const SeenModal told = saveThroughTheButton(window, path);
        QCOMPARE(told.text, u"未能儲存檔案。"_s);
        const QString osReason = QString::fromLocal8Bit(std::strerror(small.writeError()));
        const QStringList lines = told.informativeText.split(u'\n');
        QCOMPARE(lines.value(0), u"無法寫入檔案："_s + path);
        // Beneath it, the ZIP layer's own reason with the system's.
        QVERIFY2(lines.value(1).startsWith(u"無法寫入壓縮檔 "_s + path), qPrintable(told.informativeText));
        QVERIFY2(lines.value(1).contains(osReason), qPrintable(told.informativeText));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestFailureReasons)
#include "tst_failurereasons.moc"
