/*
 * Checks how a project is written to an archive and read back, with archives the program saves
 * itself and with others put together entry by entry through libzip. Writing packs the working
 * folder of the current game window; reading unpacks into that folder and opens a window for the
 * game that config.ini names. The tests therefore judge by three things: the entries of the
 * archive, the files in the working folder and EditorState.CurrentGameWindow. That state is
 * shared, so cleanup unloads the window and empties the folder after each test.
 */
#include "games/gamewindow.h"
#include "gamewindowclose.h"
#include "shell/gamewindows.h"
#include "modaldriver.h"
#include "document/editorstate.h"
#include "shell/projectarchive.h"
#include "storage/modzip.h"
#include "testgamewindow.h"
#include "zipentries.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

// The project archive: config.ini, the working folder packed and unpacked, the game window opened.
class TestProjectArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_root; // holds the working folder and nothing else
    int m_serial = 0;

    // A file that cannot be opened gives the same empty array as an empty file, so callers compare
    // with bytes that are not empty.
    static QByteArray readBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Hidden entries are listed too, so a leftover whose name starts with a dot is not missed.
    static QStringList names(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Each call makes a new numbered folder, so no test or row writes over the archive of another.
    QString archivePath()
    {
        const QString folder = m_tmp.path() + QStringLiteral("/arch-%1").arg(++m_serial);
        QDir().mkpath(folder);
        return folder + QStringLiteral("/project.lum");
    }

    static QStringList entryNames(const QString& archive) { return ZipEntryNames(archive); }

    // An archive as another tool might have written it: each pair is an entry name and its bytes;
    // a name ending in "/" is a folder.
    QString buildArchive(const QList<QPair<QByteArray, QByteArray>>& entries)
    {
        const QString path = archivePath();
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        // zip_source_buffer does not copy the bytes, and libzip reads them only in zip_close. The
        // list keeps them alive until then; when it grows, the arrays move but the bytes they
        // point to stay in place.
        static QList<QByteArray> keep;
        for (const auto& [name, data] : entries) {
            if (name.endsWith('/')) {
                // zip_dir_add puts the ending slash on the name itself, so it is cut off here.
                zip_dir_add(za, name.left(name.size() - 1).constData(), 0);
                continue;
            }
            keep << data;
            zip_file_add(za, name.constData(),
                         zip_source_buffer(za, keep.last().constData(), keep.last().size(), 0), 0);
        }
        // The file is written only now, so a failure shows here, and the caller gets an empty
        // path.
        return zip_close(za) == 0 ? path : QString();
    }

    // Starts a project of the game as StartGame does: the window and its empty content folder.
    TestGameWindow* startGame(int game)
    {
        auto* window = static_cast<TestGameWindow*>(LoadGameWindow(game));
        QDir().mkpath(EditorState.GameFolder);
        return window;
    }

    void emptyWorkFolder()
    {
        QDir(EditorState.WorkFolder).removeRecursively();
        QDir().mkpath(EditorState.WorkFolder);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("LUMCreator"));
        // The root is kept apart from the archives, so that a listing of it shows whatever a
        // refused read left beside the working folder.
        m_root = m_tmp.path() + QStringLiteral("/root");
        EditorState.Reset(QString(), m_root + QStringLiteral("/work/"), m_root);
        QVERIFY(QDir().mkpath(EditorState.WorkFolder));
        TestGameWindow::RegisterAll();
    }

    void cleanup()
    {
        UnloadGameWindow();
        emptyWorkFolder();
    }

    void writeNamesTheGameInConfigIni_data()
    {
        QTest::addColumn<int>("game");
        for (int game = 1; game <= 5; ++game)
            QTest::addRow("game%d", game) << game;
    }

    void writeNamesTheGameInConfigIni()
    {
        QFETCH(int, game);
        TestGameWindow* window = startGame(game);
        window->content = QStringLiteral("翠嵐");
        const QString archive = archivePath();
        QVERIFY(WriteProjectArchive(archive));
        // Compared as bytes, so the quotes and the CR LF line ends count too. Game 2 gives a line
        // [Main] and a line Game="2".
        const QByteArray expected = QStringLiteral("[Main]\r\nGame=\"%1\"\r\n").arg(game).toLatin1();
        QCOMPARE(readBytes(EditorState.WorkFolder + QStringLiteral("config.ini")), expected);
        QStringList entries = entryNames(archive);
        // The order of entries in the archive is not under test. Sorted, config.ini comes before
        // the game's folder, and the folder before the file in it.
        entries.sort();
        const QString folder = QStringLiteral("game%1/").arg(game);
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("config.ini"), folder, folder + QStringLiteral("Text0000")}));
    }

    // cleanup has unloaded the window of the test before and this one starts none, so there is no
    // project to write.
    void writeWithoutGameWindowFails() { QVERIFY(!WriteProjectArchive(archivePath())); }

    void readOpensTheWindowOfTheGame_data()
    {
        QTest::addColumn<int>("game");
        for (int game = 1; game <= 5; ++game)
            QTest::addRow("game%d", game) << game;
    }

    void readOpensTheWindowOfTheGame()
    {
        QFETCH(int, game);
        TestGameWindow* window = startGame(game);
        window->content = QStringLiteral("詩文挑戰站 %1").arg(game);
        const QString archive = archivePath();
        QVERIFY(WriteProjectArchive(archive));
        UnloadGameWindow(window);
        // Whatever a previous project left in the working folder is gone after the open.
        emptyWorkFolder();
        // Making the QFile does not touch the disk, so its folder may be created after it, as long
        // as that happens before open().
        QFile stale(EditorState.WorkFolder + QStringLiteral("game9/stale"));
        QDir().mkpath(EditorState.WorkFolder + QStringLiteral("game9"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        QVERIFY(ReadProjectArchive(archive));
        auto* opened = qobject_cast<TestGameWindow*>(EditorState.CurrentGameWindow.data());
        QVERIFY(opened);
        QCOMPARE(opened->Game(), game);
        QCOMPARE(opened->content, QStringLiteral("詩文挑戰站 %1").arg(game));
        QCOMPARE(EditorState.GameFolder, EditorState.WorkFolder + QStringLiteral("game%1/").arg(game));
        // The whole listing is compared: game9 has to be gone, and nothing may be left over from
        // the unpacking.
        QCOMPARE(names(EditorState.WorkFolder),
                 (QStringList{QStringLiteral("config.ini"), QStringLiteral("game%1").arg(game)}));
    }

    void readRefuses_data()
    {
        QTest::addColumn<QString>("archive");
        // A UTF-8 byte order mark and one character: well-formed content, so a row that uses it is
        // refused for another reason.
        const QByteArray text = "\xEF\xBB\xBF\xE6\x97\xA5";
        // Game 7 comes with its own folder and text, which leaves the number as the only ground
        // for refusing it.
        QTest::newRow("gameSeven") << buildArchive(
            {{"config.ini", "[Main]\r\nGame=\"7\"\r\n"}, {"game7/", {}}, {"game7/Text0000", text}});
        QTest::newRow("gameZero") << buildArchive(
            {{"config.ini", "[Main]\r\nGame=\"0\"\r\n"}, {"game2/", {}}});
        // Read digit by digit, 12 could pass for game 1 or game 2, and a game2 folder is there to
        // be found.
        QTest::newRow("gameTwelve") << buildArchive(
            {{"config.ini", "[Main]\r\nGame=\"12\"\r\n"}, {"game2/", {}}});
        QTest::newRow("gameEmpty") << buildArchive(
            {{"config.ini", "[Main]\r\nGame=\"\"\r\n"}, {"game2/", {}}});
        QTest::newRow("gameKeyMissing") << buildArchive({{"config.ini", "[Main]\r\nLevel=\"2\"\r\n"}});
        QTest::newRow("gameInOtherSection") << buildArchive({{"config.ini", "[Other]\r\nGame=\"2\"\r\n"}});
        QTest::newRow("noConfigIni") << buildArchive({{"game2/", {}}, {"game2/Text0000", text}});
        // Unpacked from the working folder, this entry would land one level up, in m_root, where
        // the listing in readRefuses would show it.
        QTest::newRow("parentFolderEntry")
            << buildArchive({{"config.ini", "[Main]\r\nGame=\"2\"\r\n"}, {"../evil", "evil"}});
        // The ending slash makes Text0000 a folder, in the place where the game's text file
        // belongs.
        QTest::newRow("contentFileUnreadable")
            << buildArchive({{"config.ini", "[Main]\r\nGame=\"2\"\r\n"}, {"game2/Text0000/", {}}});
        QTest::newRow("folderWhereRecordingBelongs") << buildArchive(
            {{"config.ini", "[Main]\r\nGame=\"2\"\r\n"}, {"game2/", {}}, {"game2/0001.mp3/", {}}});
        // The settings in config.ini/x are well formed, but config.ini itself is a folder and
        // cannot be read as a file.
        QTest::newRow("folderWhereConfigBelongs")
            << buildArchive({{"config.ini/", {}}, {"config.ini/x", "[Main]\r\nGame=\"2\"\r\n"}});
        // The right settings as plain text: without the ZIP structure around them the file still
        // has to be refused.
        const QString notZip = archivePath();
        QFile f(notZip);
        f.open(QIODevice::WriteOnly);
        f.write("[Main]\r\nGame=\"2\"\r\n");
        f.close();
        QTest::newRow("notZip") << notZip;
        QTest::newRow("missingArchive") << m_tmp.path() + QStringLiteral("/none.lum");
    }

    void readRefuses()
    {
        QFETCH(QString, archive);
        const Result read = ReadProjectArchive(archive);
        QVERIFY(!read);
        // The reason names the archive the teacher chose.
        QVERIFY2(read.error.contains(QFileInfo(archive).fileName()), qPrintable(read.error));
        QVERIFY(!EditorState.CurrentGameWindow);
        QCOMPARE(names(m_root), QStringList{QStringLiteral("work")});
        QVERIFY(!QFileInfo::exists(m_tmp.path() + QStringLiteral("/evil")));
        // CurrentGameWindow being null does not prove that a window made during the read is gone
        // from the screen, so the top-level widgets are searched as well. A hidden one is let
        // pass.
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* game = qobject_cast<const GameWindow*>(w))
                QVERIFY2(!game->isVisible(), "a game window stayed open");
        }
    }

    // A name given twice is no save of ours: the archive is refused as damaged before anything is
    // unpacked, and nobody is asked to overwrite half-way through opening.
    void entryNamedTwiceIsRefused_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("the same name") << QByteArray("game2/Text0000");
        QTest::newRow("the same name after ./") << QByteArray("./game2/Text0000");
        QTest::newRow("a folder of the file's name") << QByteArray("game2/Text0000/");
    }
    // libzip refuses to add a second entry under a name already in the archive, so the pair cannot
    // be written directly. The archive is built with two different names, and its bytes are edited
    // afterwards.
    void entryNamedTwiceIsRefused()
    {
        QFETCH(QByteArray, second);
        // Written under a stand-in name of the same length, then renamed in place.
        QByteArray standIn = second;
        // Changes the last 0 of the name: game2/Text0000 becomes game2/Text000X. With the length
        // unchanged, the offsets and name lengths stored in the archive stay right after the
        // renaming.
        standIn[standIn.lastIndexOf('0')] = 'X';
        const QString archive = buildArchive({{"config.ini", "[Main]\r\nGame=\"2\"\r\n"},
                                              {"game2/", {}},
                                              {"game2/Text0000", "first!"},
                                              {standIn, second.endsWith('/') ? QByteArray() : "second"}});
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        QVERIFY(bytes.contains(standIn.endsWith('/') ? standIn.chopped(1) : standIn));
        // A ZIP file holds each name twice, in the entry's own header and in the central
        // directory. replace() changes both, so the two still agree.
        bytes.replace(standIn.endsWith('/') ? standIn.chopped(1) : standIn,
                      second.endsWith('/') ? second.chopped(1) : second);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        ModalDriver driver;
        // If a question did come up, this would answer it, so the test would not hang and the
        // check of driver.seen would fail instead.
        driver.answer(QMessageBox::Yes);
        const Result read = ReadProjectArchive(archive);
        QVERIFY(!read);
        QVERIFY2(read.error.startsWith(QStringLiteral("檔案已損壞或不是本程式的專案檔：") + archive),
                 qPrintable(read.error));
        QVERIFY2(read.error.contains(QStringLiteral("game2/Text0000")), qPrintable(read.error));
        QVERIFY(driver.seen.isEmpty());
        QVERIFY(!EditorState.CurrentGameWindow);
        // Not even config.ini, the first entry, has been unpacked.
        QCOMPARE(names(EditorState.WorkFolder), QStringList());
    }

    // Characters no game data file can carry are removed from the texts when the project opens, and the
    // teacher is told once, however many texts held them.
    void textsLoseWhatXmlCannotCarry()
    {
        // Two of the three texts hold control characters, and the third has none. The checks below
        // expect one message for both, the byte order marks kept, and the third text unchanged
        // byte for byte.
        const QByteArray bom = "\xEF\xBB\xBF";
        const QString archive = buildArchive({{"config.ini", "[Main]\r\nGame=\"2\"\r\n"},
                                              {"game2/", {}},
                                              {"game2/Text0000", bom + "\xE6\x97\xA5\x01\x1B"},
                                              {"game2/Ans0000", bom + "a\x02"},
                                              {"game2/Text0001", bom + "\xE6\x9C\x88"}});
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QVERIFY(ReadProjectArchive(archive));
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen[0].icon, QMessageBox::Information);
        QCOMPARE(readBytes(EditorState.WorkFolder + QStringLiteral("game2/Text0000")), bom + "\xE6\x97\xA5");
        QCOMPARE(readBytes(EditorState.WorkFolder + QStringLiteral("game2/Ans0000")), bom + "a");
        QCOMPARE(readBytes(EditorState.WorkFolder + QStringLiteral("game2/Text0001")), bom + "\xE6\x9C\x88");
    }

    void savingAgainAfterDeletingRecordingDropsIt()
    {
        startGame(2);
        QFile mp3(EditorState.GameFolder + QStringLiteral("0001.mp3"));
        QVERIFY(mp3.open(QIODevice::WriteOnly));
        mp3.write(QByteArray(4096, '\x55'));
        mp3.close();
        const QString archive = archivePath();
        QVERIFY(WriteProjectArchive(archive));
        QVERIFY(entryNames(archive).contains(QStringLiteral("game2/0001.mp3")));
        QVERIFY(QFile::remove(EditorState.GameFolder + QStringLiteral("0001.mp3")));
        // Saving to the same path has to build the archive anew. Adding to the old one would keep
        // the entry of the deleted recording.
        QVERIFY(WriteProjectArchive(archive));
        QVERIFY(!entryNames(archive).contains(QStringLiteral("game2/0001.mp3")));
        // The text is still there, so the recording did not vanish merely because the second
        // archive came out empty.
        QVERIFY(entryNames(archive).contains(QStringLiteral("game2/Text0000")));
    }
};

QTEST_MAIN(TestProjectArchive)
#include "tst_projectarchive.moc"
