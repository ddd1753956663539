/*
 * Tests the file and folder helpers, from splitting paths and listing to copying, moving, deleting
 * and text access. Each test builds a small tree with touch() below root(), calls a helper and
 * then checks the disk itself as well as the returned value. The tree is shared through m_dir, but
 * init() empties it before each test and data row, so no case depends on another. Many cases turn
 * on a trailing slash, a wildcard or a missing path, where the helpers give different results.
 */
#include "core/modfso.h"
#include "core/userfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestModFso : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Ends in a slash, so tests can append a relative name directly.
    QString root() const { return m_dir.path() + QLatin1Char('/'); }

    // Creates missing parent folders first, so one call can build a nested tree. A failed QVERIFY
    // leaves only this helper; the calling test runs on, though it is marked as failed.
    void touch(const QString& relative, const QByteArray& content = "x")
    {
        QDir().mkpath(QFileInfo(root() + relative).path());
        QFile f(root() + relative);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A missing or unreadable file gives empty bytes, so comparing with the expected content also
    // checks that the file exists.
    QByteArray contentOf(const QString& relative)
    {
        QFile f(root() + relative);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // QTest calls this before each test function and each data row. The folder is created again
    // under the same path, so root() stays valid.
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
        QTest::newRow("file in folder")
            << u"/a/b/c.txt"_s << u"/a/b/"_s << u"c.txt"_s << u"c.txt"_s << u"txt"_s;
        // A trailing slash leaves the file name part empty, while GetFileName_FSO ignores the
        // slash and gives the last component, b.
        QTest::newRow("folder with slash") << u"/a/b/"_s << u"/a/b/"_s << u""_s << u"b"_s << u""_s;
        // Without a slash both the folder part and the file name part are empty; only
        // GetFileName_FSO returns the name.
        QTest::newRow("no slash") << u"name.lum"_s << u""_s << u""_s << u"name.lum"_s << u"lum"_s;
        QTest::newRow("empty") << u""_s << u""_s << u""_s << u""_s << u""_s;
        QTest::newRow("no extension")
            << u"/w/game2/Text0000"_s << u"/w/game2/"_s << u"Text0000"_s << u"Text0000"_s << u""_s;
        // The extension starts after the last dot and keeps its case: GZ, not tar.GZ or gz.
        QTest::newRow("last dot counts")
            << u"/x/a.tar.GZ"_s << u"/x/"_s << u"a.tar.GZ"_s << u"a.tar.GZ"_s << u"GZ"_s;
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
        QVERIFY(FileExists_FSO(root() + u"f.txt"_s));
        QVERIFY(!FolderExists_FSO(root() + u"f.txt"_s));
        QVERIFY(FolderExists_FSO(root()));
        QVERIFY(!FileExists_FSO(root()));
        QVERIFY(!FileExists_FSO(root() + u"missing"_s));
        // An empty path must not be taken for the current folder, which is what an empty QDir path
        // means.
        QVERIFY(!FolderExists_FSO(QString()));
    }

    void longPath()
    {
        QDir().mkpath(root() + u"sub"_s);
        touch(QStringLiteral("sub/a.jpg"));
        // The temporary folder may itself be reached through a symbolic link, so expected values
        // start from its resolved path.
        const QString canonicalRoot = QFileInfo(m_dir.path()).canonicalFilePath();
        QCOMPARE(ToLongPath(root() + u"sub/../sub/a.jpg"_s), canonicalRoot + u"/sub/a.jpg"_s);
        // A trailing slash in the input is kept in the result.
        QCOMPARE(ToLongPath(root() + u"sub/"_s), canonicalRoot + u"/sub/"_s);
        // Only the folder part of a wildcard path is converted; the pattern stays as written.
        QCOMPARE(ToLongPath(root() + u"sub/../sub/*.jpg"_s), canonicalRoot + u"/sub/*.jpg"_s);
        // A path that cannot be resolved gives an empty string; the next check shows the same for
        // a pattern whose folder is missing.
        QCOMPARE(ToLongPath(root() + u"missing/x"_s), QString());
        QCOMPARE(ToLongPath(root() + u"missing/*.jpg"_s), QString());
        // The short form is expected to be the same full resolved path, with no shortened names.
        QCOMPARE(ToShortPath(root() + u"sub/a.jpg"_s), canonicalRoot + u"/sub/a.jpg"_s);
        // Unlike ToLongPath above, this helper drops the trailing slash.
        QCOMPARE(GetFolderPath_FSO(root() + u"sub/"_s), canonicalRoot + u"/sub"_s);
        QCOMPARE(GetFolderPath_FSO(root() + u"nope"_s), QString());
        QCOMPARE(GetFolderName_FSO(root() + u"sub/"_s), QStringLiteral("sub"));
        QCOMPARE(GetFolderName_FSO(root() + u"nope"_s), QString());
        QCOMPARE(ShortPath_FSO(root() + u"sub/a.jpg"_s), canonicalRoot + u"/sub/a.jpg"_s);
        QCOMPARE(ShortPath_FSO(root() + u"sub/b.jpg"_s), QString());
    }

    void parentFolder()
    {
        QDir().mkpath(root() + u"p/q"_s);
        // The expected parent is cleaned but, unlike in longPath(), not resolved through links,
        // and it ends in a slash.
        const QString expected = QDir::cleanPath(m_dir.path() + u"/p"_s) + u"/"_s;
        QCOMPARE(GetParentFolder_FSO(root() + u"p/q"_s), expected);
        // The trailing slash must not count as a level of its own: p/q/ gives p/, not p/q/.
        QCOMPARE(GetParentFolder_FSO(root() + u"p/q/"_s), expected);
        // The folder itself must exist; that its parent p does is not enough.
        QCOMPARE(GetParentFolder_FSO(root() + u"p/none"_s), QString());
    }

    void nthFileSortsOrdinallyAndMatchesEndings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("expected");
        // The ending is compared with the end of the whole name, not with the extension, so xjpg
        // matches although it has no dot.
        QTest::newRow("ending without regard to case")
            << u"jpg"_s << QStringList{u"A.JPG"_s, u"b.jpg"_s, u"xjpg"_s};
        // Sorting goes by character code, so capitals come first: Z.txt stands before b.jpg, where
        // a dictionary order would put it last.
        QTest::newRow("empty ending matches all")
            << u""_s << QStringList{u"A.JPG"_s, u"Z.txt"_s, u"b.jpg"_s, u"c.txt"_s, u"xjpg"_s};
        QTest::newRow("no match") << u"png"_s << QStringList{};
    }
    void nthFileSortsOrdinallyAndMatchesEndings()
    {
        QFETCH(QString, ending);
        QFETCH(QStringList, expected);
        for (const char* name : {"b.jpg", "A.JPG", "c.txt", "xjpg", "Z.txt"})
            touch(QString::fromLatin1(name));
        QDir().mkpath(root() + u"folder.jpg"_s); // folders are not files
        QCOMPARE(CountFiles_FSO(root(), ending), int(expected.size()));
        // File numbers start at 1 and list indexes at 0, hence n - 1.
        for (int n = 1; n <= expected.size(); ++n)
            QCOMPARE(GetNthFile_FSO(root(), ending, n), expected.at(n - 1));
        // One past the end and 0 are both out of range and give an empty string, so a caller can
        // loop until the result is empty.
        QCOMPARE(GetNthFile_FSO(root(), ending, int(expected.size()) + 1), QString());
        QCOMPARE(GetNthFile_FSO(root(), ending, 0), QString());
    }

    void nthFileOfMissingFolder()
    {
        QCOMPARE(GetNthFile_FSO(root() + u"missing/"_s, u"jpg"_s, 1), QString());
        QCOMPARE(CountFiles_FSO(root() + u"missing/"_s, u""_s), 0);
        QCOMPARE(GetNthSubFolder_FSO(root() + u"missing/"_s, 1), QString());
        QCOMPARE(CountSubFolders_FSO(root() + u"missing/"_s), 0);
    }

    void subFolders()
    {
        // G sorts before g, so Game2 comes first. Then game001 precedes game010, as the names
        // differ first at the sixth character, 0 against 1.
        for (const char* name : {"game010", "Game2", "game001"})
            QDir().mkpath(root() + QString::fromLatin1(name));
        // A plain file next to the folders must not raise the count.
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
        QTest::newRow("plain file") << QStringList{u"a.txt"_s, u"b.txt"_s} << u"a.txt"_s << true
                                    << QStringList{u"b.txt"_s};
        // Success means that the file is gone afterwards, so a file that was never there also
        // gives true.
        QTest::newRow("missing file is nothing to delete")
            << QStringList{u"b.txt"_s} << u"a.txt"_s << true << QStringList{u"b.txt"_s};
        // The dot in the pattern is literal: Bg.* takes Bg.png and Bg.jpg but leaves bgm.mp3,
        // which has an m in that place.
        QTest::newRow("wildcard deletes every match") << QStringList{u"Bg.png"_s, u"Bg.jpg"_s, u"bgm.mp3"_s}
                                                      << u"Bg.*"_s << true << QStringList{u"bgm.mp3"_s};
        QTest::newRow("wildcard without match")
            << QStringList{u"bgm.mp3"_s} << u"Bg.*"_s << true << QStringList{u"bgm.mp3"_s};
        // A question mark stands for exactly one character, so a1 and a2 go while ab1 stays.
        QTest::newRow("question mark wildcard")
            << QStringList{u"a1"_s, u"a2"_s, u"ab1"_s} << u"a?"_s << true << QStringList{u"ab1"_s};
        QTest::newRow("wildcard in missing folder")
            << QStringList{u"x"_s} << u"none/*.jpg"_s << true << QStringList{u"x"_s};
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
        // The listing is sorted by name, so the comparison does not depend on the order the file
        // system returns.
        QCOMPARE(QDir(root()).entryList(QDir::Files, QDir::Name), remaining);
    }

    void deleteReadOnlyFile()
    {
        touch(QStringLiteral("ro.txt"));
        // Without write permission on the file itself, the deletion must still succeed.
        QFile::setPermissions(root() + u"ro.txt"_s, QFileDevice::ReadOwner);
        QVERIFY(DeleteFile_FSO(root() + u"ro.txt"_s));
        QVERIFY(!QFile::exists(root() + u"ro.txt"_s));
    }

    void deleteFolder()
    {
        touch(QStringLiteral("w/game2/Text0000"));
        QVERIFY(DeleteFolder_FSO(root() + u"w/"_s));
        QVERIFY(!QFileInfo::exists(root() + u"w"_s));
        // Deleting a folder that is already gone is a failure, unlike deleting a missing file with
        // DeleteFile_FSO.
        QVERIFY(!DeleteFolder_FSO(root() + u"w/"_s));
        QVERIFY(!DeleteFolder_FSO(root() + u"never"_s));
    }

    void deleteFolderRemovesALinkNotItsTarget()
    {
        touch(QStringLiteral("target/precious.txt"));
        QVERIFY(QFile::link(root() + u"target"_s, root() + u"linked"_s));
        // With the trailing slash the system would resolve the path to the target folder, so the
        // slash has to go before the link can be recognised and removed.
        QVERIFY(DeleteFolder_FSO(root() + u"linked/"_s));
        // isSymLink() looks at the link itself, so it shows that the link is gone whatever state
        // its target is in.
        QVERIFY(!QFileInfo(root() + u"linked"_s).isSymLink());
        QVERIFY(QFile::exists(root() + u"target/precious.txt"_s));
    }

    void deleteFolderKeepsReadOnlyContent()
    {
        touch(QStringLiteral("w/keep.txt"));
        QFile::setPermissions(root() + u"w/keep.txt"_s, QFileDevice::ReadOwner);
        // One read-only file inside is enough to make the deletion fail, though DeleteFile_FSO
        // removes such a file when it is named directly.
        QVERIFY(!DeleteFolder_FSO(root() + u"w"_s));
        QVERIFY(QFile::exists(root() + u"w/keep.txt"_s));
        QFile::setPermissions(root() + u"w/keep.txt"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void createFolder()
    {
        QVERIFY(CreateFolder_FSO(root() + u"new/"_s));
        QVERIFY(QFileInfo(root() + u"new"_s).isDir());
        touch(QStringLiteral("new/inside"));
        QVERIFY(!CreateFolder_FSO(root() + u"new"_s)); // exists: untouched
        QVERIFY(QFile::exists(root() + u"new/inside"_s));
        // Only the last level may be created. With the parent missing the call fails, and the next
        // check shows that no part of the path was left behind.
        QVERIFY(!CreateFolder_FSO(root() + u"no/parent/"_s));
        QVERIFY(!QFileInfo::exists(root() + u"no"_s));
    }

    void copyFile_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("expectedFile");
        QTest::newRow("to a new name") << u"src/a.mp3"_s << u"dst/b.mp3"_s << true << u"dst/b.mp3"_s;
        QTest::newRow("over an existing file")
            << u"src/a.mp3"_s << u"dst/old.mp3"_s << true << u"dst/old.mp3"_s;
        // A slash at the end marks the destination as a folder, so the copy keeps its source name
        // a.mp3.
        QTest::newRow("into a folder ending in slash")
            << u"src/a.mp3"_s << u"dst/"_s << true << u"dst/a.mp3"_s;
        QTest::newRow("into a missing folder") << u"src/a.mp3"_s << u"none/b.mp3"_s << false << u""_s;
        QTest::newRow("missing source") << u"src/zz.mp3"_s << u"dst/b.mp3"_s << false << u""_s;
        // Without the slash dst/sub is taken as a file name, and an existing folder of that name
        // makes the copy fail.
        QTest::newRow("onto a folder") << u"src/a.mp3"_s << u"dst/sub"_s << false << u""_s;
        QTest::newRow("wildcard into folder") << u"src/*.mp3"_s << u"dst/"_s << true << u"dst/a.mp3"_s;
    }
    void copyFile()
    {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, result);
        QFETCH(QString, expectedFile);
        // The two contents differ, so finding "new content" in dst/old.mp3 proves that it was
        // overwritten.
        touch(QStringLiteral("src/a.mp3"), "new content");
        touch(QStringLiteral("dst/old.mp3"), "old");
        QDir().mkpath(root() + u"dst/sub"_s);
        QCOMPARE(CopyFile_FSO(root() + source, root() + destination), result);
        // Rows that expect a failure leave this column empty, as they have no copy to look at.
        if (!expectedFile.isEmpty())
            QCOMPARE(contentOf(expectedFile), QByteArray("new content"));
        // Holds for all rows: a copy into a missing folder must not create that folder.
        QVERIFY(!QFileInfo::exists(root() + u"none"_s));
    }

    void copyAndMoveFolder()
    {
        touch(QStringLiteral("tpl/data/content/a.jpg"), "pic");
        touch(QStringLiteral("tpl/data/opening.swf"), "movie");
        // The destination already exists with an older file, so the copy has to merge into it:
        // opening.swf is replaced and content/ is added.
        touch(QStringLiteral("g/data/opening.swf"), "stale");
        // Without a trailing slash the destination is the copy itself; existing files are replaced.
        QVERIFY(CopyFolder_FSO(root() + u"tpl/data"_s, root() + u"g/data"_s));
        QCOMPARE(contentOf(u"g/data/content/a.jpg"_s), QByteArray("pic"));
        QCOMPARE(contentOf(u"g/data/opening.swf"_s), QByteArray("movie"));
        // With a trailing slash the folder is copied into it.
        QDir().mkpath(root() + u"into"_s);
        // The same source now lands one level deeper, as into/data, because of the slash.
        QVERIFY(CopyFolder_FSO(root() + u"tpl/data"_s, root() + u"into/"_s));
        QCOMPARE(contentOf(u"into/data/opening.swf"_s), QByteArray("movie"));
        QVERIFY(!CopyFolder_FSO(root() + u"missing"_s, root() + u"x"_s));

        QVERIFY(MoveFolder_FSO(root() + u"into/data"_s, root() + u"moved"_s));
        QCOMPARE(contentOf(u"moved/content/a.jpg"_s), QByteArray("pic"));
        QVERIFY(!QFileInfo::exists(root() + u"into/data"_s));
        // The first move took the source away, so repeating it must fail.
        QVERIFY(!MoveFolder_FSO(root() + u"into/data"_s, root() + u"again"_s));

        QVERIFY(MoveFile_FSO(root() + u"moved/opening.swf"_s, root() + u"moved/start.swf"_s));
        QVERIFY(!MoveFile_FSO(root() + u"moved/opening.swf"_s, root() + u"moved/x.swf"_s));
        QCOMPARE(contentOf(u"moved/start.swf"_s), QByteArray("movie"));
    }

    void writeAndRead()
    {
        const QString path = root() + u"t.txt"_s;
        // Empty text counts as nothing to write: the call gives false and does not even create the
        // file.
        QVERIFY(!Write_FSO(path, QString(), ForWriting, TristateFalse));
        QVERIFY(!QFile::exists(path));
        QVERIFY(Write_FSO(path, QStringLiteral("ab"), ForWriting, TristateFalse));
        // Appending turns ab into abcd; ForWriting further down replaces that content.
        QVERIFY(Write_FSO(path, QStringLiteral("cd"), ForAppending, TristateFalse));
        QCOMPARE(Read_FSO(path, TristateFalse), QStringLiteral("abcd"));
        // Text beyond ASCII has to survive the round trip when it is written and read with the
        // same TristateTrue.
        QVERIFY(Write_FSO(path, QStringLiteral("天地"), ForWriting, TristateTrue));
        QCOMPARE(Read_FSO(path, TristateTrue), QStringLiteral("天地"));
        QCOMPARE(Read_FSO(root() + u"none"_s, TristateFalse), QString());
        QVERIFY(!Write_FSO(root() + u"none/t.txt"_s, QStringLiteral("x"), ForWriting, TristateFalse));
    }

    void specialFolders()
    {
        QVERIFY(GetMyDocFolder().endsWith(QLatin1Char('/')));
        QVERIFY(QDir(GetMyDocFolder()).exists());
        QVERIFY(GetTempFolder().endsWith(QLatin1Char('/')));
        // QString can hold a null character in the middle, so the input has seven characters and
        // only the three before the null remain.
        QCOMPARE(TrimAtNull(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), QStringLiteral("abc"));
        QCOMPARE(TrimAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    void inUseMessage()
    {
        QString shown;
        // The lambda refers to the local variable shown, so it must not stay installed after this
        // function ends.
        SetInUseNotifier([&shown](const QString& m) { shown = m; });
        NotifyInUse(QStringLiteral("/x/y.lum"));
        QCOMPARE(shown, QStringLiteral("/x/y.lum 正在使用，請選擇其他路徑儲存。"));
        // Takes the lambda out again before shown is destroyed; a later notification would
        // otherwise write to a dead variable.
        SetInUseNotifier({});
    }
};

QTEST_GUILESS_MAIN(TestModFso)
#include "tst_modfso.moc"
