/*
 * Sets up folders for the current user alone, on Unix with access closed to others.
 * PreparePrivateFolder and EnsurePrivateFolder clean the path and refuse an empty one or the root,
 * then call prepare, which also empties the folder, or ensure, which keeps its content. On Unix
 * both open the folder once and do the owner check, the mode change and any emptying on that
 * descriptor; elsewhere Qt's folder calls do the work without these checks. A default result
 * stands for success, and a failure carries an error kind with a text.
 */
#include "privatefolder.h"
#include "uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The one place that speaks POSIX for folders: ownership, modes and removal that never follows links.
#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const auto failure = FailureOf<PrivateFolderResult, PrivateFolderError>;

#ifdef Q_OS_UNIX

QString errnoText()
{
    // Reads errno, so it has to be called before anything else that may change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The one owner check: the entry belongs to the user running the program.
bool ownedByUser(const struct stat& st)
{
    return st.st_uid == ::geteuid();
}

// Removes everything inside the open folder. Entries are reached relative to the folder's descriptor
// and opened with O_NOFOLLOW, so a link inside is removed as a link and nothing outside is touched.
bool emptyFolderAt(int dirFd, const QString& shownPath, QString* errText)
{
    // closedir also closes the descriptor of its stream. The listing gets a duplicate, because
    // dirFd is needed for the removals below and belongs to the caller.
    const int listFd = ::dup(dirFd);
    if (listFd < 0) {
        *errText = shownPath + QStringLiteral(": ") + errnoText();
        return false;
    }
    // The duplicate shares its read position with dirFd, hence the rewind before reading.
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        *errText = shownPath + QStringLiteral(": ") + errnoText();
        return false;
    }
    ::rewinddir(dir);
    // Names are collected first, because removing entries while readdir runs leaves open what it
    // still returns.
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);

    for (const QByteArray& name : std::as_const(names)) {
        const QString shown = shownPath + QLatin1Char('/') + QFile::decodeName(name);
        struct stat st;
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            *errText = shown + QStringLiteral(": ") + errnoText();
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            // If the entry was exchanged for a link after the check above, this open fails instead
            // of leading outside.
            const UniqueFd sub(
                ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0) {
                *errText = shown + QStringLiteral(": ") + errnoText();
                return false;
            }
            // A read-only folder of ours would keep its entries; it is opened up first.
            if (ownedByUser(st))
                ::fchmod(sub.get(), S_IRWXU);
            // Depth first, since only an empty folder can be removed: for a/b/c.txt, c.txt goes
            // first, then b, then a.
            if (!emptyFolderAt(sub.get(), shown, errText))
                return false;
            if (::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) != 0) {
                *errText = shown + QStringLiteral(": ") + errnoText();
                return false;
            }
        } else if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT) {
            *errText = shown + QStringLiteral(": ") + errnoText();
            return false;
        }
    }
    return true;
}

PrivateFolderResult prepare(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        // A link (to a folder or anywhere) or a file: the entry itself goes, never what it points to.
        if (::unlink(native.constData()) != 0)
            return failure(PrivateFolderError::CannotRemove,
                           QStringLiteral("無法移除「%1」：%2").arg(path, errnoText()));
    }
    // An existing entry is accepted here; whether it is a folder of this user is decided on the
    // opened descriptor.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return failure(PrivateFolderError::CannotCreate,
                       QStringLiteral("無法建立「%1」：%2").arg(path, errnoText()));

    // Opened without following a link: what is checked and emptied is the folder itself, even if the
    // entry was replaced since.
    const UniqueFd folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return failure(
            PrivateFolderError::CannotCreate,
            QStringLiteral("\"%1\" is not a folder that can be opened: %2").arg(path, errnoText()));
    if (::fstat(folder.get(), &st) != 0)
        return failure(PrivateFolderError::CannotCreate,
                       QStringLiteral("無法檢查「%1」：%2").arg(path, errnoText()));
    // Comes before the mode change and the emptying, so a folder of another user is left as it is.
    if (!ownedByUser(st))
        return failure(PrivateFolderError::ForeignOwner,
                       QStringLiteral("\"%1\" belongs to another user (%2).").arg(path).arg(st.st_uid));
    // 07777 takes in the set-id and sticky bits: 0755 and 02700 both differ from 0700 and are
    // reset. Other users are shut out before the emptying, so that they do not add entries
    // meanwhile.
    if ((st.st_mode & 07777) != S_IRWXU && ::fchmod(folder.get(), S_IRWXU) != 0)
        return failure(PrivateFolderError::CannotCreate,
                       QStringLiteral("無法把「%1」設為只有本使用者可以存取：%2").arg(path, errnoText()));
    QString errText;
    if (!emptyFolderAt(folder.get(), path, &errText))
        return failure(PrivateFolderError::CannotRemove, QStringLiteral("無法清空 ") + errText);
    return {};
}

// Unlike prepare, removes nothing: a file or link at the path makes the open fail and stays, and
// the content of an existing folder is kept.
PrivateFolderResult ensure(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return failure(PrivateFolderError::CannotCreate,
                       QStringLiteral("無法建立「%1」：%2").arg(path, errnoText()));
    const UniqueFd folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return failure(
            PrivateFolderError::CannotCreate,
            QStringLiteral("\"%1\" is not a folder that can be opened: %2").arg(path, errnoText()));
    struct stat st;
    if (::fstat(folder.get(), &st) != 0)
        return failure(PrivateFolderError::CannotCreate,
                       QStringLiteral("無法檢查「%1」：%2").arg(path, errnoText()));
    if (st.st_uid != ::geteuid())
        return failure(PrivateFolderError::ForeignOwner,
                       QStringLiteral("\"%1\" belongs to another user (%2).").arg(path).arg(st.st_uid));
    if ((st.st_mode & 07777) != S_IRWXU && ::fchmod(folder.get(), S_IRWXU) != 0)
        return failure(PrivateFolderError::CannotCreate,
                       QStringLiteral("無法把「%1」設為只有本使用者可以存取：%2").arg(path, errnoText()));
    return {};
}

// Changes nothing, only tests: any group or other permission rules a folder out. 0700 & 077 is 0,
// while 0750 & 077 is 050.
bool isPrivateFolderOfOurs(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

#else

// Elsewhere the temporary folder is the user's own; links and owners are not checked.
PrivateFolderResult prepare(const QString& path)
{
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        return failure(PrivateFolderError::CannotRemove, QStringLiteral("無法清空「%1」。").arg(path));
    if (!QDir().mkdir(path))
        return failure(PrivateFolderError::CannotCreate, QStringLiteral("無法建立「%1」。").arg(path));
    return {};
}

PrivateFolderResult ensure(const QString& path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path))
        return failure(PrivateFolderError::CannotCreate, QStringLiteral("無法建立「%1」。").arg(path));
    return {};
}

bool isPrivateFolderOfOurs(const QString& path)
{
    return QFileInfo(path).isDir();
}

#endif

} // namespace

PrivateFolderResult PreparePrivateFolder(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    // Tested after cleaning, which takes off a trailing slash; otherwise "/tmp/x/" would have an
    // empty file name and be refused.
    if (path.isEmpty() || clean == QLatin1String("/") || QFileInfo(clean).fileName().isEmpty())
        return failure(PrivateFolderError::NoPath, QStringLiteral("沒有指定資料夾。"));
    // Only the last level is made later, so the parent must exist; checking it here reports NoPath
    // instead of a CannotCreate from mkdir.
    if (!QFileInfo(QFileInfo(clean).absolutePath()).isDir())
        return failure(
            PrivateFolderError::NoPath,
            QStringLiteral("資料夾「%1」不存在。").arg(QFileInfo(clean).absolutePath()));
    return prepare(clean);
}

bool IsOwnFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // The mode is not looked at: a folder open to others still counts as own, but a link to one
    // does not.
    return S_ISDIR(st.st_mode) && ownedByUser(st);
#else
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
#endif
}

PrivateFolderResult EnsurePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (path.isEmpty() || clean == QLatin1String("/") || QFileInfo(clean).fileName().isEmpty())
        return failure(PrivateFolderError::NoPath, QStringLiteral("沒有指定資料夾。"));
    // A missing parent is not tested here, so it comes back as CannotCreate from ensure.
    return ensure(clean);
}

QString PrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return QString();
    const QString clean = QDir::cleanPath(runtime);
    // An empty result also means that the folder failed the test, so callers need another place
    // ready.
    return isPrivateFolderOfOurs(clean) ? clean : QString();
}
