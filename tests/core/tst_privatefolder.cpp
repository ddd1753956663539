/*
 * Tests the preparation of a private working folder and the check whether a folder belongs to the
 * current user. PreparePrivateFolder has to end with a real, empty folder of mode 0700, whatever
 * stood at the path before, or else report an error kind and text. Most tests plant a starting
 * state, call it and pass the path to verifyPrivate(). The temporary folder is shared by all
 * tests, so each one uses names of its own.
 */
#include "core/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestPrivateFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString makeFile(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("keep");
        return path;
    }
    // Hidden adds dot files, and System adds entries such as pipes and broken links. Without them
    // a folder holding only such entries would look empty.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    // States the whole promise for a prepared folder. A failed check returns only from this
    // helper, but QTest still marks the running test as failed.
    static void verifyPrivate(const QString& path)
    {
        const QFileInfo info(path);
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isDir());
        QCOMPARE(info.ownerId(), uint(::geteuid()));
        struct stat st;
        // lstat describes the path itself, where stat would follow a link and report the mode of
        // its target.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // The mask also keeps the setuid, setgid and sticky bits, so any of them being set fails
        // the comparison with 0700.
        QCOMPARE(int(st.st_mode & 07777), 0700);
        QVERIFY(entries(path).isEmpty());
    }

private slots:
    void createsMissingFolder()
    {
        const QString path = m_dir.filePath(QStringLiteral("new"));
        const PrivateFolderResult result = PreparePrivateFolder(path);
        QVERIFY2(result.ok, qPrintable(result.error));
        verifyPrivate(path);
    }

    // What a stranger can plant in place of the folder, or inside an earlier one: the link itself
    // goes, the folder it points to keeps every file.
    void neverFollowsLinks_data()
    {
        QTest::addColumn<bool>("linkInPlace");
        QTest::newRow("link in place of the folder") << true;
        QTest::newRow("link inside the folder") << false;
    }
    void neverFollowsLinks()
    {
        QFETCH(bool, linkInPlace);
        // The flag is formatted as a number, giving victim-1 and victim-0, so the two rows do not
        // meet in the shared folder.
        const QString victim = m_dir.filePath(QStringLiteral("victim-%1").arg(linkInPlace));
        const QString precious = makeFile(victim + QStringLiteral("/sub/precious.txt"));
        const QString path = m_dir.filePath(QStringLiteral("work-%1").arg(linkInPlace));
        if (linkInPlace) {
            QVERIFY(QFile::link(victim, path));
        } else {
            makeFile(path + QStringLiteral("/old/left.txt"));
            // Links are placed at two depths, one in a subfolder and one at the top, so the
            // recursive removal meets both.
            QVERIFY(QFile::link(victim, path + QStringLiteral("/old/to-victim")));
            QVERIFY(QFile::link(victim + QStringLiteral("/sub"), path + QStringLiteral("/to-sub")));
        }
        const PrivateFolderResult result = PreparePrivateFolder(path);
        QVERIFY2(result.ok, qPrintable(result.error));
        verifyPrivate(path);
        QVERIFY(QFile::exists(precious));
        // Checks that nothing was removed from or added to the folder the links point to.
        QCOMPARE(entries(victim), QStringList{QStringLiteral("sub")});
    }

    void replacesFileAndOpensUpOwnReadOnlyContent()
    {
        const QString asFile = makeFile(m_dir.filePath(QStringLiteral("plain")));
        QVERIFY(PreparePrivateFolder(asFile).ok);
        verifyPrivate(asFile);

        const QString open = m_dir.filePath(QStringLiteral("open"));
        makeFile(open + QStringLiteral("/locked/inner.txt"));
        // Without write permission on locked, an ordinary user cannot remove inner.txt, so the
        // cleanup has to open up the subfolder first.
        QVERIFY(QFile::setPermissions(open + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner));
        // In Qt's permission flags this grants read, write and execute to everyone, so the 0700
        // checked afterwards shows that access was narrowed.
        QVERIFY(QFile::setPermissions(open, QFile::Permissions(0x7777)));
        QVERIFY(PreparePrivateFolder(open).ok);
        verifyPrivate(open);
    }

    void refusesAnotherUsersFolder()
    {
        if (::geteuid() != 0)
            QSKIP("only the superuser can hand a folder to another user here");
        const QString path = m_dir.filePath(QStringLiteral("foreign"));
        const QString theirs = makeFile(path + QStringLiteral("/theirs.txt"));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        const PrivateFolderResult result = PreparePrivateFolder(path);
        // This test runs as superuser, who could delete the folder, so the refusal must come from
        // comparing the owner and not from a failed system call.
        QCOMPARE(result.kind, PrivateFolderError::ForeignOwner);
        QVERIFY(result.error.contains(path));
        QVERIFY(QFile::exists(theirs));
    }

    void ownFolderIsARealFolderOfThisUser_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("own");
        QTest::newRow("folder of this user") << u"folder"_s << true;
        // The target alone would qualify; the answer is false because the path itself is a link.
        QTest::newRow("link to a folder of this user") << u"link"_s << false;
        QTest::newRow("file") << u"file"_s << false;
        QTest::newRow("nothing there") << u"missing"_s << false;
        QTest::newRow("folder of another user") << u"foreign"_s << false;
    }
    void ownFolderIsARealFolderOfThisUser()
    {
        QFETCH(QString, kind);
        QFETCH(bool, own);
        const QString path = m_dir.filePath(u"owner-"_s + kind);
        // The kind "missing" matches no branch, so nothing is created for it.
        if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"link"_s) {
            QVERIFY(QDir().mkpath(path + u"-target"_s));
            QVERIFY(QFile::link(path + u"-target"_s, path));
        } else if (kind == u"file"_s) {
            makeFile(path);
        } else if (kind == u"foreign"_s) {
            if (::geteuid() != 0)
                QSKIP("only the superuser can hand a folder to another user here");
            QVERIFY(QDir().mkpath(path));
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        QCOMPARE(IsOwnFolder(path), own);
    }

    void refusesMissingParent()
    {
        // The folder none does not exist. Parents are not created on the way; the call reports
        // NoPath with a text.
        const PrivateFolderResult result = PreparePrivateFolder(m_dir.filePath(QStringLiteral("none/work")));
        QCOMPARE(result.kind, PrivateFolderError::NoPath);
        QVERIFY(!result.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
