#include "core/modfso.h"
#include "core/userfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestModFso : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString root() const { return m_dir.path() + QLatin1Char('/'); }

    void touch(const QString& relative, const QByteArray& content = "x")
    {
        QDir().mkpath(QFileInfo(root() + relative).path());
        QFile f(root() + relative);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray contentOf(const QString& relative)
    {
        QFile f(root() + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void pathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folderPart");
        QTest::addColumn<QString>("fileNamePart");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");
        QTest::newRow("file in folder") << "/a/b/c.txt"
                                        << "/a/b/"
                                        << "c.txt"
                                        << "c.txt"
                                        << "txt";
        QTest::newRow("folder with slash") << "/a/b/"
                                           << "/a/b/"
                                           << ""
                                           << "b"
                                           << "";
        QTest::newRow("no slash") << "name.lum"
                                  << ""
                                  << ""
                                  << "name.lum"
                                  << "lum";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("no extension") << "/w/game2/Text0000"
                                      << "/w/game2/"
                                      << "Text0000"
                                      << "Text0000"
                                      << "";
        QTest::newRow("last dot counts") << "/x/a.tar.GZ"
                                         << "/x/"
                                         << "a.tar.GZ"
                                         << "a.tar.GZ"
                                         << "GZ";
    }
    void pathParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, folderPart);
        QFETCH(QString, fileNamePart);
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        QCOMPARE(GetFolderPart(path), folderPart);
        QCOMPARE(GetFileNamePart(path), fileNamePart);
        QCOMPARE(GetFileName_FSO(path), fileName);
        QCOMPARE(GetExtensionName_FSO(path), extension);
    }

    void existence()
    {
        touch(QStringLiteral("f.txt"));
        QVERIFY(FileExists_FSO(root() + "f.txt"));
        QVERIFY(!FolderExists_FSO(root() + "f.txt"));
        QVERIFY(FolderExists_FSO(root()));
        QVERIFY(!FileExists_FSO(root()));
        QVERIFY(!FileExists_FSO(root() + "missing"));
        QVERIFY(!FolderExists_FSO(QString()));
    }

    void longPath()
    {
        QDir().mkpath(root() + "sub");
        touch(QStringLiteral("sub/a.jpg"));
        const QString canonicalRoot = QFileInfo(m_dir.path()).canonicalFilePath();
        QCOMPARE(ToLongPath(root() + "sub/../sub/a.jpg"), canonicalRoot + "/sub/a.jpg");
        QCOMPARE(ToLongPath(root() + "sub/"), canonicalRoot + "/sub/");
        // Only the folder part of a wildcard path is converted; the pattern stays as written.
        QCOMPARE(ToLongPath(root() + "sub/../sub/*.jpg"), canonicalRoot + "/sub/*.jpg");
        QCOMPARE(ToLongPath(root() + "missing/x"), QString());
        QCOMPARE(ToLongPath(root() + "missing/*.jpg"), QString());
        QCOMPARE(ToShortPath(root() + "sub/a.jpg"), canonicalRoot + "/sub/a.jpg");
        QCOMPARE(GetFolderPath_FSO(root() + "sub/"), canonicalRoot + "/sub");
        QCOMPARE(GetFolderPath_FSO(root() + "nope"), QString());
        QCOMPARE(GetFolderName_FSO(root() + "sub/"), QStringLiteral("sub"));
        QCOMPARE(GetFolderName_FSO(root() + "nope"), QString());
        QCOMPARE(ShortPath_FSO(root() + "sub/a.jpg"), canonicalRoot + "/sub/a.jpg");
        QCOMPARE(ShortPath_FSO(root() + "sub/b.jpg"), QString());
    }

    void parentFolder()
    {
        QDir().mkpath(root() + "p/q");
        const QString expected = QDir::cleanPath(m_dir.path() + "/p") + "/";
        QCOMPARE(GetParentFolder_FSO(root() + "p/q"), expected);
        QCOMPARE(GetParentFolder_FSO(root() + "p/q/"), expected);
        QCOMPARE(GetParentFolder_FSO(root() + "p/none"), QString());
    }

    void nthFileSortsOrdinallyAndMatchesEndings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ending without regard to case") << "jpg" << QStringList{"A.JPG", "b.jpg", "xjpg"};
        QTest::newRow("empty ending matches all")
            << "" << QStringList{"A.JPG", "Z.txt", "b.jpg", "c.txt", "xjpg"};
        QTest::newRow("no match") << "png" << QStringList{};
    }
    void nthFileSortsOrdinallyAndMatchesEndings()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, expected);
        for (const char* name : {"b.jpg", "A.JPG", "c.txt", "xjpg", "Z.txt"})
            touch(QString::fromLatin1(name));
        QDir().mkpath(root() + "folder.jpg"); // folders are not files
        QCOMPARE(CountFiles_FSO(root(), ending), int(expected.size()));
        for (int n = 1; n <= expected.size(); ++n)
            QCOMPARE(GetNthFile_FSO(root(), ending, n), expected.at(n - 1));
        QCOMPARE(GetNthFile_FSO(root(), ending, int(expected.size()) + 1), QString());
        QCOMPARE(GetNthFile_FSO(root(), ending, 0), QString());
    }

    void nthFileOfMissingFolder()
    {
        QCOMPARE(GetNthFile_FSO(root() + "missing/", "jpg", 1), QString());
        QCOMPARE(CountFiles_FSO(root() + "missing/", ""), 0);
        QCOMPARE(GetNthSubFolder_FSO(root() + "missing/", 1), QString());
        QCOMPARE(CountSubFolders_FSO(root() + "missing/"), 0);
    }

    void subFolders()
    {
        for (const char* name : {"game010", "Game2", "game001"})
            QDir().mkpath(root() + QString::fromLatin1(name));
        touch(QStringLiteral("file"));
        QCOMPARE(CountSubFolders_FSO(root()), 3);
        QCOMPARE(GetNthSubFolder_FSO(root(), 1), QStringLiteral("Game2"));
        QCOMPARE(GetNthSubFolder_FSO(root(), 2), QStringLiteral("game001"));
        QCOMPARE(GetNthSubFolder_FSO(root(), 3), QStringLiteral("game010"));
        QCOMPARE(GetNthSubFolder_FSO(root(), 4), QString());
    }

    void deleteFile_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("plain file") << QStringList{"a.txt", "b.txt"} << "a.txt" << true
                                    << QStringList{"b.txt"};
        QTest::newRow("missing file is nothing to delete")
            << QStringList{"b.txt"} << "a.txt" << true << QStringList{"b.txt"};
        QTest::newRow("wildcard deletes every match")
            << QStringList{"Bg.png", "Bg.jpg", "bgm.mp3"} << "Bg.*" << true << QStringList{"bgm.mp3"};
        QTest::newRow("wildcard without match")
            << QStringList{"bgm.mp3"} << "Bg.*" << true << QStringList{"bgm.mp3"};
        QTest::newRow("question mark wildcard")
            << QStringList{"a1", "a2", "ab1"} << "a?" << true << QStringList{"ab1"};
        QTest::newRow("wildcard in missing folder")
            << QStringList{"x"} << "none/*.jpg" << true << QStringList{"x"};
    }
    void deleteFile()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, target);
        QFETCH(bool, result);
        QFETCH(QStringList, remaining);
        for (const QString& name : present)
            touch(name);
        QCOMPARE(DeleteFile_FSO(root() + target), result);
        QCOMPARE(QDir(root()).entryList(QDir::Files, QDir::Name), remaining);
    }

    void deleteReadOnlyFile()
    {
        touch(QStringLiteral("ro.txt"));
        QFile::setPermissions(root() + "ro.txt", QFileDevice::ReadOwner);
        QVERIFY(DeleteFile_FSO(root() + "ro.txt"));
        QVERIFY(!QFile::exists(root() + "ro.txt"));
    }

    void deleteFolder()
    {
        touch(QStringLiteral("w/game2/Text0000"));
        QVERIFY(DeleteFolder_FSO(root() + "w/"));
        QVERIFY(!QFileInfo::exists(root() + "w"));
        QVERIFY(!DeleteFolder_FSO(root() + "w/"));
        QVERIFY(!DeleteFolder_FSO(root() + "never"));
    }

    void deleteFolderRemovesALinkNotItsTarget()
    {
        touch(QStringLiteral("target/precious.txt"));
        QVERIFY(QFile::link(root() + "target", root() + "linked"));
        QVERIFY(DeleteFolder_FSO(root() + "linked/"));
        QVERIFY(!QFileInfo(root() + "linked").isSymLink());
        QVERIFY(QFile::exists(root() + "target/precious.txt"));
    }

    void deleteFolderKeepsReadOnlyContent()
    {
        touch(QStringLiteral("w/keep.txt"));
        QFile::setPermissions(root() + "w/keep.txt", QFileDevice::ReadOwner);
        QVERIFY(!DeleteFolder_FSO(root() + "w"));
        QVERIFY(QFile::exists(root() + "w/keep.txt"));
        QFile::setPermissions(root() + "w/keep.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void createFolder()
    {
        QVERIFY(CreateFolder_FSO(root() + "new/"));
        QVERIFY(QFileInfo(root() + "new").isDir());
        touch(QStringLiteral("new/inside"));
        QVERIFY(!CreateFolder_FSO(root() + "new")); // exists: untouched
        QVERIFY(QFile::exists(root() + "new/inside"));
        QVERIFY(!CreateFolder_FSO(root() + "no/parent/"));
        QVERIFY(!QFileInfo::exists(root() + "no"));
    }

    void copyFile_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("expectedFile");
        QTest::newRow("to a new name") << "src/a.mp3"
                                       << "dst/b.mp3" << true << "dst/b.mp3";
        QTest::newRow("over an existing file") << "src/a.mp3"
                                               << "dst/old.mp3" << true << "dst/old.mp3";
        QTest::newRow("into a folder ending in slash") << "src/a.mp3"
                                                       << "dst/" << true << "dst/a.mp3";
        QTest::newRow("into a missing folder") << "src/a.mp3"
                                               << "none/b.mp3" << false << "";
        QTest::newRow("missing source") << "src/zz.mp3"
                                        << "dst/b.mp3" << false << "";
        QTest::newRow("wildcard into folder") << "src/*.mp3"
                                              << "dst/" << true << "dst/a.mp3";
    }
    void copyFile()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, result);
        QFETCH(QString, expectedFile);
        touch(QStringLiteral("src/a.mp3"), "new content");
        touch(QStringLiteral("dst/old.mp3"), "old");
        QCOMPARE(CopyFile_FSO(root() + source, root() + destination), result);
        if (!expectedFile.isEmpty())
            QCOMPARE(contentOf(expectedFile), QByteArray("new content"));
        QVERIFY(!QFileInfo::exists(root() + "none"));
    }

    void copyAndMoveFolder()
    {
        touch(QStringLiteral("tpl/data/content/a.jpg"), "pic");
        touch(QStringLiteral("tpl/data/opening.swf"), "movie");
        touch(QStringLiteral("g/data/opening.swf"), "stale");
        // Without a trailing slash the destination is the copy itself; existing files are replaced.
        QVERIFY(CopyFolder_FSO(root() + "tpl/data", root() + "g/data"));
        QCOMPARE(contentOf("g/data/content/a.jpg"), QByteArray("pic"));
        QCOMPARE(contentOf("g/data/opening.swf"), QByteArray("movie"));
        // With a trailing slash the folder is copied into it.
        QDir().mkpath(root() + "into");
        QVERIFY(CopyFolder_FSO(root() + "tpl/data", root() + "into/"));
        QCOMPARE(contentOf("into/data/opening.swf"), QByteArray("movie"));
        QVERIFY(!CopyFolder_FSO(root() + "missing", root() + "x"));

        QVERIFY(MoveFolder_FSO(root() + "into/data", root() + "moved"));
        QCOMPARE(contentOf("moved/content/a.jpg"), QByteArray("pic"));
        QVERIFY(!QFileInfo::exists(root() + "into/data"));
        QVERIFY(!MoveFolder_FSO(root() + "into/data", root() + "again"));

        QVERIFY(MoveFile_FSO(root() + "moved/opening.swf", root() + "moved/start.swf"));
        QVERIFY(!MoveFile_FSO(root() + "moved/opening.swf", root() + "moved/x.swf"));
        QCOMPARE(contentOf("moved/start.swf"), QByteArray("movie"));
    }

    void writeAndRead()
    {
        const QString path = root() + "t.txt";
        QVERIFY(!Write_FSO(path, QString(), ForWriting, TristateFalse));
        QVERIFY(!QFile::exists(path));
        QVERIFY(Write_FSO(path, QStringLiteral("ab"), ForWriting, TristateFalse));
        QVERIFY(Write_FSO(path, QStringLiteral("cd"), ForAppending, TristateFalse));
        QCOMPARE(Read_FSO(path, TristateFalse), QStringLiteral("abcd"));
        QVERIFY(Write_FSO(path, QStringLiteral("天地"), ForWriting, TristateTrue));
        QCOMPARE(Read_FSO(path, TristateTrue), QStringLiteral("天地"));
        QCOMPARE(Read_FSO(root() + "none", TristateFalse), QString());
        QVERIFY(!Write_FSO(root() + "none/t.txt", QStringLiteral("x"), ForWriting, TristateFalse));
    }

    void specialFolders()
    {
        QVERIFY(GetMyDocFolder().endsWith(QLatin1Char('/')));
        QVERIFY(QDir(GetMyDocFolder()).exists());
        QVERIFY(GetTempFolder().endsWith(QLatin1Char('/')));
        QCOMPARE(TrimAtNull(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), QStringLiteral("abc"));
        QCOMPARE(TrimAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    void inUseMessage()
    {
        QString shown;
        SetInUseNotifier([&shown](const QString& m) { shown = m; });
        NotifyInUse(QStringLiteral("/x/y.lum"));
        QCOMPARE(shown, QStringLiteral("/x/y.lum 正在使用，請選擇其他路徑儲存。"));
        SetInUseNotifier({});
    }
};

QTEST_GUILESS_MAIN(TestModFso)
#include "tst_modfso.moc"
