/*
 * Runs the scratch folder preparation against real directories and checks what is left on disk
 * afterwards. A test builds a small tree under its own temporary folder, calls
 * PrepareScratchFolder, then reads the outcome from the Result, the collected warnings and a
 * sorted listing. The cases cover creation, full emptying, a file that cannot be deleted, symbolic
 * links at several depths and a folder owned by someone else. Two cases depend on the platform or
 * the user and skip themselves when their starting state cannot be set up.
 */
#include "preparation/scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Creates missing parent folders first, so a test can plant a deep path in one call. True needs
// both the open and the one-byte write to succeed.
bool touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// Hidden and System are included so that dot files and dangling links also show up; without them
// an "empty" result could hide leftovers. Sorting by name lets callers compare whole lists.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// Makes a file impossible to delete, even for root: the immutable flag where the file system has it,
// else a read-only folder (enough for other users).
bool lockFile(const QString& path)
{
    // Root ignores the write bits of a folder, so it needs the immutable flag. If chattr cannot be
    // started or fails, the exit value is not 0 and the caller skips the test.
    if (::geteuid() == 0)
        return QProcess::execute(u"chattr"_s, {u"+i"_s, path}) == 0;
    // Deleting a file needs write permission on its folder, not on the file, so the parent is the
    // one made read-only.
    return QFile::setPermissions(QFileInfo(path).absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
}

// Has to run before the QTemporaryDir goes out of scope, because the locked file would also defeat
// its automatic removal.
void unlockFile(const QString& path)
{
    if (::geteuid() == 0)
        QProcess::execute(u"chattr"_s, {u"-i"_s, path});
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class tst_scratchfolder : public QObject
{
    Q_OBJECT
private slots:
    void missingFolderIsCreatedPrivate();
    void gameFoldersAreRemoved();
    void lockedMovieStopsTheCleaning();
    void linksAreNeverFollowed();
    void linkInPlaceOfTheFolderIsReplaced();
    void foreignFolderIsRefused();
};

void tst_scratchfolder::missingFolderIsCreatedPrivate()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u"/lumtemp/"_s;
    int warnings = 0;
    const Result result = PrepareScratchFolder(folder, [&](const QString&) { ++warnings; });
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(QFileInfo(folder).isDir());
    // None of the masked bits may be set. Mode 0700 gives an empty set, while 0755 would leave
    // ReadGroup and ReadOther and fail.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QCOMPARE(warnings, 0);
}

void tst_scratchfolder::gameFoldersAreRemoved()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u"/lumtemp/"_s;
    QVERIFY(touch(folder + u"game001/start.swf"_s));
    QVERIFY(touch(folder + u"game001/data/typing.xml"_s));
    // No start.swf in this one, and the numbers jump from 2 to 5, so the cleaning may depend
    // neither on a movie being there nor on unbroken numbering.
    QVERIFY(touch(folder + u"game002/data/typing.xml"_s));
    QVERIFY(touch(folder + u"game005/start.swf"_s));
    QVERIFY(touch(folder + u"stray.txt"_s));
    const Result result = PrepareScratchFolder(folder, {});
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(entries(folder), QStringList());
}

void tst_scratchfolder::lockedMovieStopsTheCleaning()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u"/lumtemp/"_s;
    for (const QString& game : {u"game001"_s, u"game002"_s, u"game003"_s, u"game004"_s})
        QVERIFY(touch(folder + game + u"/start.swf"_s));
    // The third of four folders is locked, which leaves something before it to delete and
    // something after it to spare.
    const QString locked = folder + u"game003/start.swf"_s;
    if (!lockFile(locked))
        QSKIP("This file system cannot lock a file against deletion");
    QStringList warnings;
    const Result result = PrepareScratchFolder(folder, [&](const QString& text) { warnings << text; });
    // Unlock before the checks: a failing QVERIFY returns at once and would leave the file locked.
    unlockFile(locked);
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains(u"game003/start.swf"_s));
    QCOMPARE(warnings, QStringList{u"請檢查一下是否已經關閉所有有關的程式."_s});
    // Folders 1 and 2 are gone, 3 and 4 remain. This pins both the order of deletion and the stop
    // at the first failure.
    QCOMPARE(entries(folder), (QStringList{u"game003"_s, u"game004"_s}));
    QVERIFY(QFile::exists(locked));
    QVERIFY(QFile::exists(folder + u"game004/start.swf"_s));
}

void tst_scratchfolder::linksAreNeverFollowed()
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u"/lumtemp/"_s;
    const QString outside = tmp.path() + u"/precious/"_s;
    QVERIFY(touch(outside + u"start.swf"_s));
    QVERIFY(touch(outside + u"keep.txt"_s));
    QVERIFY(QDir().mkpath(folder + u"game001"_s));
    // Links are planted in three places: as a game folder, as a movie file and as a data folder.
    // The links must vanish while their targets stay.
    QVERIFY(QFile::link(outside, folder + u"game002"_s));
    QVERIFY(QFile::link(outside + u"keep.txt"_s, folder + u"game001/start.swf"_s));
    QVERIFY(QFile::link(outside, folder + u"game001/data"_s));
    const Result result = PrepareScratchFolder(folder, {});
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(entries(folder), QStringList());
    QCOMPARE(entries(outside), (QStringList{u"keep.txt"_s, u"start.swf"_s}));
}

void tst_scratchfolder::linkInPlaceOfTheFolderIsReplaced()
{
    QTemporaryDir tmp;
    const QString target = tmp.path() + u"/elsewhere/"_s;
    QVERIFY(touch(target + u"game001/start.swf"_s));
    QVERIFY(QFile::link(target, tmp.path() + u"/lumtemp"_s));
    QString reason;
    // A link to a perfectly good directory still counts as unusable until PrepareScratchFolder has
    // replaced it with a real folder.
    QVERIFY(!ScratchFolderUsable(tmp.path() + u"/lumtemp/"_s, reason));
    const Result result = PrepareScratchFolder(tmp.path() + u"/lumtemp/"_s, {});
    QVERIFY2(result.ok, qPrintable(result.error));
    // Asked without the trailing slash, since a path ending in a slash is resolved through the
    // link to its target.
    QVERIFY(!QFileInfo(tmp.path() + u"/lumtemp"_s).isSymLink());
    QVERIFY(ScratchFolderUsable(tmp.path() + u"/lumtemp/"_s, reason));
    QCOMPARE(entries(tmp.path() + u"/lumtemp"_s), QStringList());
    QVERIFY(QFile::exists(target + u"game001/start.swf"_s));
}

void tst_scratchfolder::foreignFolderIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("Only root can hand a folder to another user");
    QTemporaryDir tmp;
    const QString folder = tmp.path() + u"/lumtemp/"_s;
    QVERIFY(touch(folder + u"game001/start.swf"_s));
    // Root could still delete everything here, so the refusal has to come from comparing owners
    // and not from a failed deletion. The surviving movie shows that nothing was removed first.
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    const Result result = PrepareScratchFolder(folder, {});
    QVERIFY(!result.ok);
    QVERIFY(result.error.contains(u"另一位使用者"_s));
    QVERIFY(QFile::exists(folder + u"game001/start.swf"_s));
}

QTEST_GUILESS_MAIN(tst_scratchfolder)
#include "tst_scratchfolder.moc"
