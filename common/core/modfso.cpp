/*
 * Wraps QFileInfo, QFile and std::filesystem into file and folder calls that report failure
 * through their return value. Paths are checked or resolved with QFileInfo, then handed to
 * std::filesystem through toFs with an error_code; operations that fail mostly end in fail, which
 * traces the error and, for permission or busy errors, calls the installed notifier. Listings,
 * counts and wildcard operations share entryNames, so they see the same sorted names. The notifier
 * is the one piece of state kept between calls, so it has to be set before the failures it should
 * show.
 */
#include "modfso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>
#include <algorithm>
#include <filesystem>
#include <system_error>

Q_LOGGING_CATEGORY(lumFso, "lum.fso")

namespace fs = std::filesystem;

namespace {

InUseNotifier& notifierSlot()
{
    // Created on first use, so a notifier can be set from other static initialisers without
    // depending on their order. It is empty until SetInUseNotifier fills it.
    static InUseNotifier notifier;
    return notifier;
}

fs::path toFs(const QString& path)
{
    return fs::path(path.toStdU16String());
}

bool hasWildcard(const QString& path)
{
    return path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'));
}

bool isPermissionError(const std::error_code& ec)
{
    // Compared as portable conditions, so the system's own error numbers match too. Busy files
    // count because the box the user sees says the path is in use.
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
           ec == std::errc::device_or_resource_busy || ec == std::errc::text_file_busy;
}

void traceFailed(const char* op, const std::error_code& ec)
{
    qCDebug(lumFso).noquote() << QStringLiteral("%1: Failed - Error: %2\r\n%3")
                                     .arg(QLatin1String(op))
                                     .arg(ec.value())
                                     .arg(QString::fromStdString(ec.message()));
}

void traceNotFound(const char* op, const char* what, const QString& path)
{
    qCDebug(lumFso).noquote()
        << QStringLiteral("%1: %2 not found - %3").arg(QLatin1String(op), QLatin1String(what), path);
}

// Reports a failed operation: permission problems show the in-use box, the rest only trace.
bool fail(const char* op, const std::error_code& ec, const QString& shownPath)
{
    // Callers pass an empty shownPath to keep the box away, as DeleteFolder_FSO does; the trace is
    // written either way.
    if (isPermissionError(ec) && !shownPath.isEmpty())
        NotifyInUse(shownPath);
    traceFailed(op, ec);
    return false;
}

QString stripTrailingSlash(QString path)
{
    // The size check keeps the root: "a//" becomes "a", but "/" stays "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Wildcard match of a last path component, as the Windows file system does it: no regard to case.
QRegularExpression wildcardExpression(const QString& pattern)
{
    // The conversion anchors the expression, so the whole name has to match: "*.txt" takes "A.TXT"
    // but not "a.txt.bak".
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  pattern, QRegularExpression::DefaultWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
}

QStringList entryNames(const QString& folder, bool wantFolders)
{
    QStringList names;
    std::error_code ec;
    // An error while opening or advancing ends the loop without throwing; the names gathered until
    // then are returned, and an unreadable folder gives an empty list.
    for (fs::directory_iterator it(toFs(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // Both tests follow links: a link to a folder is listed as a folder, and a dangling link
        // is in neither list.
        const bool isDir = it->is_directory(typeEc);
        const bool isFile = !isDir && it->exists(typeEc);
        if ((wantFolders && isDir) || (!wantFolders && isFile))
            names << QString::fromStdU16String(it->path().filename().u16string());
    }
    // Ordinal order of the character codes, not a locale-aware one.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // The directory gives no fixed order, and the n-th name functions need one that repeats.
        // "B" sorts before "a" here.
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

QStringList matchingFiles(const QString& folder, const QString& ending)
{
    QStringList out;
    for (const QString& name : entryNames(folder, false)) {
        if (ending.isEmpty() || name.endsWith(ending, Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

// Files of a folder matched by a wildcard pattern (the last component of a path).
QStringList wildcardMatches(const QString& folder, const QString& pattern)
{
    const QRegularExpression re = wildcardExpression(pattern);
    QStringList out;
    for (const QString& name : entryNames(folder, false)) {
        if (re.match(name).hasMatch())
            out << name;
    }
    return out;
}

// Merges into a folder that is already there: files of the same name are overwritten and others
// stay. Links are copied as links, not as what they point to. The target's missing parents are
// made first.
bool copyTree(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    fs::create_directories(to, ec);
    if (ec)
        return false;
    fs::copy(from, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                 fs::copy_options::copy_symlinks,
             ec);
    return !ec;
}

// Looks for an entry below root without the owner's write permission; root itself is not tested.
// Links are judged by their own mode, and a scan that ends in an error counts as nothing found.
bool anyReadOnly(const fs::path& root)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const auto perms = it->symlink_status(ec).permissions();
        if (!ec && (perms & fs::perms::owner_write) == fs::perms::none)
            return true;
    }
    return false;
}

} // namespace

void SetInUseNotifier(InUseNotifier notifier)
{
    notifierSlot() = std::move(notifier);
}

QString InUseMessage(const QString& path)
{
    return path + QStringLiteral(" 正在使用，請選擇其他路徑儲存。");
}

void NotifyInUse(const QString& path)
{
    const QString message = InUseMessage(path);
    qCDebug(lumFso).noquote() << message;
    if (notifierSlot())
        notifierSlot()(message);
}

QString WithSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// Resolves links, "." and ".." to an absolute path, which needs the path to exist; an empty result
// means that it could not be resolved.
QString ToLongPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (hasWildcard(path)) {
        const int cut = path.lastIndexOf(QLatin1Char('/'));
        if (cut < 0)
            return {};
        const QString folder = ToLongPath(path.left(cut + 1));
        if (folder.isEmpty())
            return {};
        return WithSlash(folder) + path.mid(cut + 1);
    }
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    if (path.endsWith(QLatin1Char('/')) && info.isDir())
        canonical = WithSlash(canonical);
    return canonical;
}

QString ToShortPath(const QString& path)
{
    // There is no 8.3 form here: the short form is the long form.
    return ToLongPath(path);
}

QString GetFolderPath_FSO(const QString& folder)
{
    if (!FolderExists_FSO(folder))
        return {};
    return stripTrailingSlash(ToLongPath(folder));
}

QString GetFolderPart(const QString& path)
{
    // "a/b.txt" gives "a/" with the slash, so a name can be appended directly; "b.txt" gives an
    // empty text.
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString GetFileNamePart(const QString& path)
{
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash the result is empty, while GetFileName_FSO returns the whole text; "a/b/"
    // gives an empty name here but "b" there.
    return cut < 0 ? QString() : path.mid(cut + 1);
}

bool FileExists_FSO(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // QFileInfo follows links, so a dangling link does not exist for the callers, and a link to a
    // folder is no file.
    return info.exists() && !info.isDir();
}

bool FolderExists_FSO(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString ShortPath_FSO(const QString& path)
{
    return FileExists_FSO(path) ? ToLongPath(path) : QString();
}

QString GetFileName_FSO(const QString& path)
{
    const QString trimmed = stripTrailingSlash(path);
    if (trimmed == QLatin1String("/"))
        return {};
    const int cut = trimmed.lastIndexOf(QLatin1Char('/'));
    return cut < 0 ? trimmed : trimmed.mid(cut + 1);
}

QString GetFolderName_FSO(const QString& folder)
{
    if (!FolderExists_FSO(folder))
        return {};
    return GetFileName_FSO(GetFolderPath_FSO(folder));
}

QString GetNthFile_FSO(const QString& folder, const QString& ending, int n)
{
    // n counts from 1 in sorted order. Each call reads the folder anew, so adding or deleting
    // files between calls can shift the numbers.
    if (!FolderExists_FSO(folder) || n < 1)
        return {};
    const QStringList names = matchingFiles(folder, ending);
    return n <= names.size() ? names.at(n - 1) : QString();
}

int CountFiles_FSO(const QString& folder, const QString& ending)
{
    if (!FolderExists_FSO(folder))
        return 0;
    return int(matchingFiles(folder, ending).size());
}

QString GetNthSubFolder_FSO(const QString& folder, int n)
{
    if (!FolderExists_FSO(folder) || n < 1)
        return {};
    const QStringList names = entryNames(folder, true);
    return n <= names.size() ? names.at(n - 1) : QString();
}

int CountSubFolders_FSO(const QString& folder)
{
    if (!FolderExists_FSO(folder))
        return 0;
    return int(entryNames(folder, true).size());
}

QString GetParentFolder_FSO(const QString& folder)
{
    if (!FolderExists_FSO(folder))
        return {};
    const QString absolute =
        QDir::cleanPath(QFileInfo(stripTrailingSlash(folder)).absoluteFilePath() + QStringLiteral("/.."));
    return WithSlash(absolute);
}

QString GetExtensionName_FSO(const QString& path)
{
    const QString name = GetFileName_FSO(path);
    // The name is cut out first, so a dot in a folder name does not count. "a.tar.gz" gives "gz"
    // and ".profile" gives "profile".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool DeleteFile_FSO(const QString& path)
{
    const QString longPath = ToLongPath(path);
    const bool wildcard = hasWildcard(longPath.isEmpty() ? path : longPath);
    const bool exists = wildcard ? FolderExists_FSO(GetFolderPart(longPath)) : FileExists_FSO(longPath);
    if (!exists) {
        traceNotFound("DeleteFile_FSO", "File", path);
        // Nothing to delete counts as success, also when a pattern matches no file;
        // DeleteFolder_FSO returns false for a missing folder.
        return true;
    }
    QStringList targets;
    if (wildcard) {
        const QString folder = GetFolderPart(longPath);
        for (const QString& name : wildcardMatches(folder, GetFileNamePart(longPath)))
            targets << folder + name;
    } else {
        targets << longPath;
    }
    // Stops at the first file that cannot be removed; those before it are already gone. A file
    // that vanished meanwhile is skipped.
    for (const QString& target : targets) {
        std::error_code ec;
        fs::remove(toFs(target), ec);
        if (ec) {
            if (ec == std::errc::no_such_file_or_directory)
                continue;
            return fail("DeleteFile_FSO", ec, target);
        }
    }
    return true;
}

bool DeleteFolder_FSO(const QString& folder)
{
    // A link named as the folder goes itself: what it points to is not the caller's to delete.
    const QString named = stripTrailingSlash(folder);
    if (!named.isEmpty() && QFileInfo(named).isSymLink()) {
        if (!QFileInfo(named).isDir()) {
            traceNotFound("DeleteFolder_FSO", "Folder", folder);
            return false;
        }
        std::error_code ec;
        fs::remove(toFs(named), ec);
        if (ec)
            return fail("DeleteFolder_FSO", ec, QString());
        return true;
    }
    const QString longPath = ToLongPath(folder);
    if (longPath.isEmpty() || !FolderExists_FSO(longPath)) {
        traceNotFound("DeleteFolder_FSO", "Folder", folder);
        return false;
    }
    const fs::path target = toFs(stripTrailingSlash(longPath));
    // Without force, read-only content makes the deletion fail; check first so nothing is half-deleted.
    if (anyReadOnly(target)) {
        traceFailed("DeleteFolder_FSO", std::make_error_code(std::errc::permission_denied));
        return false;
    }
    std::error_code ec;
    fs::remove_all(target, ec);
    if (ec)
        return fail("DeleteFolder_FSO", ec, QString());
    return true;
}

bool MoveFile_FSO(const QString& source, const QString& destination)
{
    if (!FileExists_FSO(source))
        return false;
    QString dst = destination;
    if (dst.endsWith(QLatin1Char('/')))
        dst += GetFileName_FSO(source);
    // A rename can replace an existing file without asking, so an existing target is refused here
    // first.
    if (QFileInfo::exists(dst)) {
        traceFailed("MoveFile_FSO", std::make_error_code(std::errc::file_exists));
        return false;
    }
    std::error_code ec;
    fs::rename(toFs(source), toFs(dst), ec);
    // rename cannot cross file systems, so the file is copied and the source removed, but only
    // after the copy succeeded. If just the removal fails, both files remain and the result is
    // false.
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy_file(toFs(source), toFs(dst), ec);
        if (!ec)
            fs::remove(toFs(source), ec);
    }
    if (ec)
        return fail("MoveFile_FSO", ec, dst);
    return true;
}

bool MoveFolder_FSO(const QString& source, const QString& destination)
{
    if (!FolderExists_FSO(source))
        return false;
    const QString src = stripTrailingSlash(source);
    QString dst = destination;
    if (dst.endsWith(QLatin1Char('/')))
        dst += GetFileName_FSO(src);
    if (QFileInfo::exists(dst)) {
        traceFailed("MoveFolder_FSO", std::make_error_code(std::errc::file_exists));
        return false;
    }
    std::error_code ec;
    fs::rename(toFs(src), toFs(dst), ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        if (copyTree(toFs(src), toFs(dst), ec))
            fs::remove_all(toFs(src), ec);
    }
    if (ec)
        return fail("MoveFolder_FSO", ec, destination);
    return true;
}

bool CreateFolder_FSO(const QString& folder)
{
    if (FolderExists_FSO(folder))
        return false;
    std::error_code ec;
    // Only the last level is made: a missing parent is a failure, as callers expect.
    if (!fs::create_directory(toFs(stripTrailingSlash(folder)), ec) || ec) {
        // No error and no new folder means that the folder appeared after the check above; the
        // caller gets false, as for one that was there before.
        if (!ec)
            ec = std::make_error_code(std::errc::file_exists);
        return fail("CreateFolder_FSO", ec, folder);
    }
    return true;
}

bool CopyFile_FSO(const QString& source, const QString& destination)
{
    const QString destinationFolder = GetFolderPart(destination);
    if (!hasWildcard(source) && !destination.endsWith(QLatin1Char('/')) && !destinationFolder.isEmpty()) {
        // One file to one file name: the paths as given name the same files as their long forms, which
        // cost a link lookup per component. What went wrong is worked out only when the copy fails.
        std::error_code ec;
        if (fs::copy_file(toFs(source), toFs(destination), fs::copy_options::overwrite_existing, ec) && !ec)
            return true;
        // The causes are tried one by one, source first, since the code that copy_file gives does
        // not say which of the two paths it is about.
        if (!FileExists_FSO(source)) {
            traceNotFound("CopyFile_FSO", "File", source);
            return false;
        }
        const QString longFolder = ToLongPath(destinationFolder);
        if (longFolder.isEmpty()) {
            traceFailed("CopyFile_FSO", std::make_error_code(std::errc::no_such_file_or_directory));
            return false;
        }
        // fail needs a real error: a folder in the target's place gets its own code, and a copy
        // that failed without one is reported as an I/O error.
        if (QFileInfo(destination).isDir())
            ec = std::make_error_code(std::errc::is_a_directory);
        else if (!ec)
            ec = std::make_error_code(std::errc::io_error);
        return fail("CopyFile_FSO", ec, WithSlash(longFolder) + GetFileNamePart(destination));
    }
    const QString src = ToLongPath(source);
    // Reached with a wildcard, a folder as destination, or a destination without a folder part. In
    // the last case dst stays empty and the copy is refused below.
    QString dst = ToLongPath(destinationFolder);
    if (!dst.isEmpty())
        dst = WithSlash(dst) + GetFileNamePart(destination);

    const bool wildcard = hasWildcard(source);
    const bool exists =
        wildcard ? (!src.isEmpty() && FolderExists_FSO(GetFolderPart(src))) : FileExists_FSO(src);
    if (!exists) {
        traceNotFound("CopyFile_FSO", "File", source);
        return false;
    }
    if (dst.isEmpty()) {
        traceFailed("CopyFile_FSO", std::make_error_code(std::errc::no_such_file_or_directory));
        return false;
    }

    // All pairs are listed before the first copy, so files the copying adds to the folder are not
    // picked up as sources.
    QList<QPair<QString, QString>> jobs;
    if (wildcard || dst.endsWith(QLatin1Char('/'))) {
        // A wildcard source, or a destination that ends in "/", copies into that folder.
        const QString targetFolder = GetFolderPart(dst);
        if (wildcard) {
            const QString folder = GetFolderPart(src);
            const QStringList names = wildcardMatches(folder, GetFileNamePart(src));
            // A pattern without a match is a failure here, unlike in DeleteFile_FSO.
            if (names.isEmpty()) {
                traceFailed("CopyFile_FSO", std::make_error_code(std::errc::no_such_file_or_directory));
                return false;
            }
            for (const QString& name : names)
                jobs.append({folder + name, targetFolder + name});
        } else {
            jobs.append({src, targetFolder + GetFileName_FSO(src)});
        }
    } else {
        jobs.append({src, dst});
    }
    for (const auto& job : jobs) {
        std::error_code ec;
        if (QFileInfo(job.second).isDir())
            ec = std::make_error_code(std::errc::is_a_directory);
        else
            fs::copy_file(toFs(job.first), toFs(job.second), fs::copy_options::overwrite_existing, ec);
        if (ec)
            return fail("CopyFile_FSO", ec, job.second);
    }
    return true;
}

bool CopyFolder_FSO(const QString& source, const QString& destination)
{
    if (!FolderExists_FSO(source))
        return false;
    const QString src = stripTrailingSlash(source);
    QString dst = destination;
    if (dst.endsWith(QLatin1Char('/')))
        dst += GetFileName_FSO(src);
    std::error_code ec;
    // Unlike in MoveFolder_FSO, an existing target folder is accepted: copyTree merges into it.
    if (!copyTree(toFs(src), toFs(dst), ec))
        return fail("CopyFolder_FSO", ec, destination);
    return true;
}

bool Write_FSO(const QString& path, const QString& text, int ioMode, int format)
{
    // Empty text returns before the file is opened, so it neither creates nor truncates a file.
    if (text.isEmpty())
        return false;
    QFile file(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    // Any mode but ForAppending replaces the content, ForReading included.
    mode |= (ioMode == ForAppending) ? QIODevice::Append : QIODevice::Truncate;
    // Decides on the byte order mark: a missing or empty file still gets one in append mode,
    // because the text then starts the file.
    const bool appending = (ioMode == ForAppending) && file.exists() && file.size() > 0;
    if (!file.open(mode)) {
        const auto ec = file.error() == QFileDevice::PermissionsError
                            ? std::make_error_code(std::errc::permission_denied)
                            : std::make_error_code(std::errc::io_error);
        return fail("Write_FSO", ec, path);
    }
    QByteArray bytes;
    if (format == TristateTrue) {
        // "A" starts a file as FF FE 41 00, but is appended as 41 00, since a mark in the middle
        // would become part of the text.
        QStringEncoder encoder(QStringConverter::Utf16LE, appending ? QStringConverter::Flag::Default
                                                                    : QStringConverter::Flag::WriteBom);
        bytes = encoder.encode(text);
    } else {
        bytes = text.toLocal8Bit();
    }
    if (file.write(bytes) != bytes.size()) {
        traceFailed("Write_FSO", std::make_error_code(std::errc::io_error));
        return false;
    }
    return true;
}

QString Read_FSO(const QString& path, int format)
{
    if (!FileExists_FSO(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (format == TristateTrue) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        QString text = decoder.decode(bytes);
        // A byte order mark left in front after decoding is no part of the text that Write_FSO was
        // given.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return QString::fromLocal8Bit(bytes);
}
