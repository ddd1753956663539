#include "storage/modzip.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>
#include <vector>
#include <zip.h>

Q_LOGGING_CATEGORY(lumZip, "lum.zip")

namespace fs = std::filesystem;

namespace {

ReplaceQuestion& replaceQuestion()
{
    static ReplaceQuestion question;
    return question;
}

// Unix file-type bits as ZIP tools store them in the upper half of the external attributes.
constexpr zip_uint32_t UnixTypeMask = 0170000;
constexpr zip_uint32_t UnixSymLink = 0120000;
constexpr zip_uint32_t UnixFileMode = 0100644;
constexpr zip_uint32_t UnixFolderMode = 040755;
constexpr zip_uint32_t DosFolderBit = 0x10;

constexpr qint64 ChunkBytes = 256 * 1024;

// Lets the busy window repaint while an archive is written or read, at most every few milliseconds so
// the event loop does not cost more than the compression.
class EventPump
{
public:
    EventPump() { m_clock.start(); }
    void pump()
    {
        if (m_clock.elapsed() < 15)
            return;
        m_clock.restart();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }

private:
    QElapsedTimer m_clock;
};

void progressCallback(zip_t*, double, void* state)
{
    static_cast<EventPump*>(state)->pump();
}

QString zipErrorText(zip_t* archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

QString openErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

fs::path toFs(const QString& path)
{
    return fs::path(path.toStdU16String());
}

struct SourceEntry
{
    QString name; // relative, "/"-separated; folders end in "/"
    QString path; // absolute path on disk (files only)
    QDateTime modified;
};

// Depth-first, sorted by name, so the same folder always gives the same archive.
void listEntries(const QString& folder, const QString& prefix, const QString& skipPath,
                 std::vector<SourceEntry>* entries)
{
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        if (info.isSymLink()) {
            qCDebug(lumZip).noquote() << QStringLiteral("Zip: symbolic link left out - ") + info.filePath();
            continue;
        }
        const QString name = prefix + info.fileName();
        if (info.isDir()) {
            entries->push_back({name + QLatin1Char('/'), QString(), info.lastModified()});
            listEntries(info.filePath(), name + QLatin1Char('/'), skipPath, entries);
        } else if (info.isFile()) {
            if (!skipPath.isEmpty() && info.canonicalFilePath() == skipPath)
                continue;
            entries->push_back({name, info.absoluteFilePath(), info.lastModified()});
        }
    }
}

// The temporary names of a save: ours (".NAME.8hex.tmp") and the one libzip writes through
// (".NAME.8hex.tmp.XXXXXX"). A killed save leaves one of them behind.
QRegularExpression leftoverPattern(const QString& archiveName)
{
    const QString name = archiveName.isEmpty() ? QStringLiteral("[^/]+\\.[lL][uU][mM]")
                                               : QRegularExpression::escape(archiveName);
    return QRegularExpression(QStringLiteral("^\\.") + name +
                              QStringLiteral("\\.[0-9a-f]{8}\\.tmp(\\.[A-Za-z0-9]{6})?$"));
}

// A name beside DestPath that nothing uses yet; libzip creates it only when the archive is complete.
QString freeTemporaryName(const QString& destPath)
{
    const QFileInfo dest(destPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            dest.absolutePath() + QStringLiteral("/.") + dest.fileName() +
            QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}

// A failed pack: traced, and returned with its reason for the teacher.
Result zipFailure(const QString& reason)
{
    qCDebug(lumZip).noquote() << QStringLiteral("Zip Failed: ") + reason;
    return Result::failure(reason);
}

Result addEntries(zip_t* archive, const std::vector<SourceEntry>& entries, const QByteArray& password,
                  EventPump* pump)
{
    for (const SourceEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index;
        zip_uint32_t attributes;
        if (entry.path.isEmpty()) {
            QByteArray folderName = name;
            folderName.chop(1);
            index = zip_dir_add(archive, folderName.constData(), ZIP_FL_ENC_UTF_8);
            attributes = (UnixFolderMode << 16) | DosFolderBit;
        } else {
            zip_source_t* source = zip_source_file(archive, QFile::encodeName(entry.path).constData(), 0, -1);
            if (!source)
                return zipFailure(QStringLiteral("無法讀取 %1：%2").arg(entry.path, zipErrorText(archive)));
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0)
                zip_source_free(source);
            attributes = UnixFileMode << 16;
        }
        if (index < 0)
            return zipFailure(QStringLiteral("無法加入 %1：%2").arg(entry.name, zipErrorText(archive)));
        const auto i = zip_uint64_t(index);
        bool ok = zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, attributes) == 0;
        if (entry.path.isEmpty()) {
            ok = ok && zip_file_set_mtime(archive, i, time_t(entry.modified.toSecsSinceEpoch()), 0) == 0;
        } else {
            ok = ok && zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) == 0;
            if (!password.isEmpty())
                ok = ok && zip_file_set_encryption(archive, i, ZIP_EM_AES_256, password.constData()) == 0;
        }
        if (!ok)
            return zipFailure(QStringLiteral("無法加入 %1：%2").arg(entry.name, zipErrorText(archive)));
        pump->pump();
    }
    return Result::success();
}

// The same entries, each file's data taken as it stands from the part archive that compressed it
// (partEntry: its part and index there); libzip copies data whose method matches without deflating again.
Result addCompressedEntries(zip_t* archive, const std::vector<SourceEntry>& entries,
                            const std::vector<zip_t*>& parts,
                            const std::vector<std::pair<size_t, zip_uint64_t>>& partEntry, EventPump* pump)
{
    for (size_t e = 0; e < entries.size(); ++e) {
        const SourceEntry& entry = entries[e];
        if (entry.path.isEmpty()) {
            if (Result added = addEntries(archive, {entry}, QByteArray(), pump); !added)
                return added;
            continue;
        }
        const auto [p, index] = partEntry[e];
        zip_stat_t st;
        zip_source_t* source = nullptr;
        if (zip_stat_index(parts[p], index, 0, &st) == 0)
            source = zip_source_zip(archive, parts[p], index, ZIP_FL_COMPRESSED, 0, -1);
        const zip_int64_t added =
            source ? zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (source && added < 0)
            zip_source_free(source);
        // A file deflate did not shrink was stored by its part; it stays stored.
        const bool ok =
            added >= 0 &&
            zip_file_set_external_attributes(archive, zip_uint64_t(added), 0, ZIP_OPSYS_UNIX,
                                             UnixFileMode << 16) == 0 &&
            zip_set_file_compression(archive, zip_uint64_t(added),
                                     st.comp_method == ZIP_CM_STORE ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     st.comp_method == ZIP_CM_STORE ? 0 : 9) == 0;
        if (!ok)
            return zipFailure(QStringLiteral("無法加入 %1：%2").arg(entry.name, zipErrorText(archive)));
        pump->pump();
    }
    return Result::success();
}

// The entry's path below the target folder, or a null string when the name must not be unpacked:
// empty, absolute, a drive or a ".." part. Backslashes count as separators, as Windows tools write them.
QString safeRelativeName(const QString& entryName, bool* isFolder)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    *isFolder = name.endsWith(QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return QString();
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return QString();
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        return QString();
    return parts.join(QLatin1Char('/'));
}

struct PlannedEntry
{
    zip_uint64_t index;
    QString entryName;
    QString relative;
    bool isFolder;
    qint64 modified;
    bool hasModified;
    zip_uint64_t declaredSize;
};

// What one unpack made, so a failed one can take it back; and why it failed.
struct UnpackLog
{
    QStringList made; // in the order made: folders before what they hold
    QString error;
    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        qCDebug(lumZip).noquote() << QStringLiteral("Unzip Failed: ") + why;
        return false;
    }
    void undo()
    {
        for (auto it = made.crbegin(); it != made.crend(); ++it) {
            const QFileInfo info(*it);
            if (info.isDir() && !info.isSymLink())
                QDir().rmdir(*it);
            else
                QFile::remove(*it);
        }
        made.clear();
    }
};

// Creates the folders of relative below target; refuses to go through a symbolic link, which could lead
// outside the target folder.
bool makeFolders(const QString& target, const QString& relative, UnpackLog* log)
{
    QString path = target;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (info.isSymLink())
            return log->fail(QStringLiteral("symbolic link in the way - ") + path);
        if (info.isDir())
            continue;
        if (info.exists() || !QDir().mkdir(path))
            return log->fail(QStringLiteral("cannot create folder ") + path);
        log->made << path;
    }
    return true;
}

bool extractFile(zip_t* archive, const PlannedEntry& entry, const QString& path, EventPump* pump,
                 UnpackLog* log)
{
    zip_file_t* in = zip_fopen_index(archive, entry.index, 0);
    if (!in)
        return log->fail(entry.entryName + QStringLiteral(" - ") + zipErrorText(archive));
    const bool existed = QFileInfo::exists(path);
    QFile out(path);
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (ok && !existed)
        log->made << path;
    if (!ok)
        log->fail(QStringLiteral("cannot write ") + path);
    QByteArray buffer(ChunkBytes, Qt::Uninitialized);
    zip_uint64_t written = 0;
    while (ok) {
        const zip_int64_t got = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            ok = log->fail(entry.entryName + QStringLiteral(" - ") +
                           QString::fromLocal8Bit(zip_file_strerror(in)));
        } else if (got == 0) {
            break;
        } else if (written + zip_uint64_t(got) > entry.declaredSize) {
            // The archive's directory promised less: a hostile entry could fill the disk.
            ok = log->fail(QStringLiteral("%1 holds more than the %2 bytes it declares")
                               .arg(entry.entryName)
                               .arg(entry.declaredSize));
        } else {
            written += zip_uint64_t(got);
            ok = out.write(buffer.constData(), got) == got;
            if (!ok)
                log->fail(QStringLiteral("cannot write ") + path + QStringLiteral(" - ") + out.errorString());
        }
        pump->pump();
    }
    zip_fclose(in);
    if (ok && entry.hasModified)
        out.setFileTime(QDateTime::fromSecsSinceEpoch(entry.modified), QFileDevice::FileModificationTime);
    out.close();
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace

void SetReplaceQuestion(ReplaceQuestion question)
{
    replaceQuestion() = std::move(question);
}

bool FolderFound(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isExecutable();
}

bool IsFolderEmpty(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1Char('.')))
            return false;
    }
    return true;
}

Result ZipFolder(const QString& SrcFolder, const QString& DestPath, const QString& password)
{
    return ZipFolder(SrcFolder, DestPath, password, {});
}

namespace {

// Files dealt out to the parts greedily, largest first, so the parts take about the same time.
std::vector<std::vector<size_t>> dealFiles(const std::vector<SourceEntry>& entries, int partCount)
{
    std::vector<size_t> files;
    std::vector<qint64> sizes(entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].path.isEmpty())
            continue;
        files.push_back(i);
        sizes[i] = QFileInfo(entries[i].path).size();
    }
    std::stable_sort(files.begin(), files.end(), [&sizes](size_t a, size_t b) { return sizes[a] > sizes[b]; });
    std::vector<std::vector<size_t>> parts(size_t(std::max(1, partCount)));
    std::vector<qint64> load(parts.size(), 0);
    for (size_t file : files) {
        const size_t lightest = size_t(std::min_element(load.begin(), load.end()) - load.begin());
        parts[lightest].push_back(file);
        load[lightest] += sizes[file] + 1;
    }
    std::erase_if(parts, [](const std::vector<size_t>& part) { return part.empty(); });
    return parts;
}

// One part: the given files deflated at level 9 into an archive of their own at partPath, under their
// final names. Runs on a worker thread: libzip only, no Qt objects shared. Empty on success.
QString compressPart(const std::vector<SourceEntry>& entries, const std::vector<size_t>& files,
                     const QString& partPath)
{
    int openError = 0;
    zip_t* part = zip_open(QFile::encodeName(partPath).constData(), ZIP_CREATE | ZIP_EXCL, &openError);
    if (!part)
        return openErrorText(openError);
    for (size_t file : files) {
        const SourceEntry& entry = entries[file];
        zip_source_t* source = zip_source_file(part, QFile::encodeName(entry.path).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(part, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (source && index < 0)
            zip_source_free(source);
        if (index < 0 || zip_set_file_compression(part, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0) {
            const QString why = entry.path + QStringLiteral("：") + zipErrorText(part);
            zip_discard(part);
            return why;
        }
    }
    if (zip_close(part) != 0) {
        const QString why = zipErrorText(part);
        zip_discard(part);
        return why;
    }
    return QString();
}

// The part archives of a pack, open for reading once written, removed however the pack ends.
struct PartFiles
{
    std::vector<QString> paths;
    std::vector<zip_t*> opened;
    // For each listed entry that is a file: its part and its index there.
    std::vector<std::pair<size_t, zip_uint64_t>> where;
    ~PartFiles()
    {
        for (zip_t* part : opened)
            zip_discard(part);
        for (const QString& path : paths)
            QFile::remove(path);
    }
};

// Writes the dealt files into part archives beside DestPath, one worker thread each, keeping the
// event loop running meanwhile, then opens them for the archive to take their data from.
Result compressInParts(const std::vector<SourceEntry>& entries, const std::vector<std::vector<size_t>>& dealt,
                       const QString& DestPath, const QString& temporary, EventPump* pump, PartFiles* parts)
{
    for (size_t p = 0; p < dealt.size(); ++p) {
        // Named as a save's temporary file, so one a killed save left is removed as such; none of
        // them exists until written, so a name already drawn is drawn again.
        QString path = freeTemporaryName(DestPath);
        while (!path.isEmpty() && (path == temporary || std::find(parts->paths.begin(), parts->paths.end(),
                                                                  path) != parts->paths.end()))
            path = freeTemporaryName(DestPath);
        if (path.isEmpty())
            return zipFailure(QStringLiteral("無法在壓縮檔旁邊建立暫存檔：") + DestPath);
        parts->paths.push_back(path);
    }
    std::vector<std::future<QString>> running;
    for (size_t p = 0; p < dealt.size(); ++p)
        running.push_back(std::async(std::launch::async, compressPart, std::cref(entries), std::cref(dealt[p]),
                                     parts->paths[p]));
    QString failure;
    for (std::future<QString>& part : running) {
        while (part.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
            pump->pump();
        const QString why = part.get();
        if (failure.isEmpty())
            failure = why;
    }
    if (!failure.isEmpty())
        return zipFailure(QStringLiteral("無法寫入壓縮檔 %1：%2").arg(DestPath, failure));
    parts->where.assign(entries.size(), {0, 0});
    for (size_t p = 0; p < dealt.size(); ++p) {
        int openError = 0;
        zip_t* part = zip_open(QFile::encodeName(parts->paths[p]).constData(), ZIP_RDONLY, &openError);
        if (!part)
            return zipFailure(QStringLiteral("無法寫入壓縮檔 %1：%2").arg(DestPath, openErrorText(openError)));
        parts->opened.push_back(part);
        for (size_t k = 0; k < dealt[p].size(); ++k)
            parts->where[dealt[p][k]] = {p, zip_uint64_t(k)};
    }
    return Result::success();
}

} // namespace

Result ZipFolder(const QString& SrcFolder, const QString& DestPath, const QString& password,
                 const std::function<void()>& beforeWrite)
{
    if (!FolderFound(SrcFolder))
        return zipFailure(QStringLiteral("找不到要壓縮的資料夾：") + SrcFolder);
    if (IsFolderEmpty(SrcFolder))
        return zipFailure(QStringLiteral("要壓縮的資料夾是空的：") + SrcFolder);
    if (DestPath.isEmpty())
        return zipFailure(QStringLiteral("沒有指定壓縮檔的路徑。"));
    if (!password.isEmpty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        return zipFailure(QStringLiteral("這部電腦未能為壓縮檔加密。"));

    // Leftovers of a killed save go first: beside an archive kept inside the source folder they would
    // be listed. An old archive inside the source folder must not be packed into its successor.
    RemoveSaveLeftovers(QFileInfo(DestPath).absolutePath(), QFileInfo(DestPath).fileName());
    std::vector<SourceEntry> entries;
    listEntries(QDir(SrcFolder).absolutePath(), QString(), QFileInfo(DestPath).canonicalFilePath(), &entries);
    const QString temporary = freeTemporaryName(DestPath);
    if (temporary.isEmpty())
        return zipFailure(QStringLiteral("無法在壓縮檔旁邊建立暫存檔：") + DestPath);
    EventPump pump;

    // Deflate is nearly all of a save's time: the files are compressed on every core into part
    // archives beside the target, whose compressed data the archive then takes over as it stands.
    // An encrypted archive is compressed here in one pass.
    const std::vector<std::vector<size_t>> dealt =
        password.isEmpty() ? dealFiles(entries, std::clamp(QThread::idealThreadCount(), 1, 4))
                           : std::vector<std::vector<size_t>>();
    const bool inParts = !dealt.empty();
    PartFiles parts;
    if (inParts) {
        if (beforeWrite)
            beforeWrite();
        if (Result compressed = compressInParts(entries, dealt, DestPath, temporary, &pump, &parts); !compressed)
            return compressed;
    }

    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(temporary).constData(), ZIP_CREATE | ZIP_EXCL, &openError);
    if (!archive)
        return zipFailure(QStringLiteral("無法建立壓縮檔 %1：%2").arg(DestPath, openErrorText(openError)));
    zip_register_progress_callback_with_state(archive, 0.001, progressCallback, nullptr, &pump);
    const Result added = inParts ? addCompressedEntries(archive, entries, parts.opened, parts.where, &pump)
                                 : addEntries(archive, entries, password.toUtf8(), &pump);
    if (!added) {
        zip_discard(archive);
        return added;
    }
    if (beforeWrite && !inParts)
        beforeWrite();
    // libzip reads the sources and writes the archive only here; on failure it removes its own
    // partial file, so neither the temporary name nor the old archive is touched.
    if (zip_close(archive) != 0) {
        const Result failed =
            zipFailure(QStringLiteral("無法寫入壓縮檔 %1：%2").arg(DestPath, zipErrorText(archive)));
        zip_discard(archive);
        QFile::remove(temporary);
        return failed;
    }
    const QFileInfo old(DestPath);
    if (old.isFile())
        QFile::setPermissions(temporary, old.permissions());
    std::error_code ec;
    fs::rename(toFs(temporary), toFs(DestPath), ec);
    if (ec) {
        QFile::remove(temporary);
        return zipFailure(
            QStringLiteral("無法取代 %1：%2").arg(DestPath, QString::fromLocal8Bit(ec.message().c_str())));
    }
    return Result::success();
}

QStringList RepeatedEntryNames(const QString& archivePath)
{
    QStringList repeated;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return repeated;
    QSet<QString> seen;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!raw)
            continue;
        bool isFolder = false;
        const QString relative = safeRelativeName(QString::fromUtf8(raw), &isFolder);
        if (relative.isNull())
            continue;
        if (seen.contains(relative) && !repeated.contains(relative))
            repeated << relative;
        seen.insert(relative);
    }
    zip_discard(archive);
    return repeated;
}

qint64 DeclaredEntrySize(const QString& archivePath, const QString& entryName)
{
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, nullptr);
    if (!archive)
        return -1;
    qint64 size = -1;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && size < 0; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            continue;
        bool isFolder = false;
        const QString relative = safeRelativeName(QString::fromUtf8(st.name), &isFolder);
        if (!isFolder && relative == entryName)
            size = qint64(st.size);
    }
    zip_discard(archive);
    return size;
}

int RemoveSaveLeftovers(const QString& folder, const QString& archiveName)
{
    if (folder.isEmpty())
        return 0;
    const QRegularExpression pattern = leftoverPattern(archiveName);
    int removed = 0;
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : infos) {
        // Only plain files of exactly our naming: never a link, a folder or anything else.
        if (info.isSymLink() || !info.isFile() || !pattern.match(info.fileName()).hasMatch())
            continue;
        if (QFile::remove(info.absoluteFilePath())) {
            qCDebug(lumZip).noquote()
                << QStringLiteral("Zip: removed a leftover - ") + info.absoluteFilePath();
            ++removed;
        }
    }
    return removed;
}

namespace {

bool unpack(const QString& archivePath, const QString& folder, const QString& password, UnpackLog* log)
{
    if (archivePath.isEmpty() || folder.isEmpty() || !QFileInfo(archivePath).isFile())
        return log->fail(QStringLiteral("no archive - ") + archivePath);
    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &openError);
    if (!archive)
        return log->fail(archivePath + QStringLiteral(" - ") + openErrorText(openError));
    if (!password.isEmpty())
        zip_set_default_password(archive, password.toUtf8().constData());

    // Every entry is checked before the first one is written: a hostile archive leaves nothing behind.
    std::vector<PlannedEntry> plan;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    bool ok = count >= 0;
    zip_uint64_t declaredTotal = 0;
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            ok = log->fail(QStringLiteral("unreadable entry - ") + zipErrorText(archive));
            break;
        }
        const QString entryName = QString::fromUtf8(st.name);
        bool isFolder = false;
        const QString relative = safeRelativeName(entryName, &isFolder);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes);
        const bool symLink = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & UnixTypeMask) == UnixSymLink;
        const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        declaredTotal += std::min<zip_uint64_t>(st.size, zip_uint64_t(MaxUnpackedBytes) + 1);
        if (relative.isNull()) {
            ok = log->fail(QStringLiteral("entry outside the folder - ") + entryName);
        } else if (symLink) {
            ok = log->fail(QStringLiteral("symbolic link entry - ") + entryName);
        } else if (encrypted &&
                   (password.isEmpty() || !zip_encryption_method_supported(st.encryption_method, 0))) {
            ok = log->fail(QStringLiteral("encrypted entry - ") + entryName);
        } else if (!isFolder && (st.valid & ZIP_STAT_COMP_METHOD) &&
                   !zip_compression_method_supported(st.comp_method, 0)) {
            ok = log->fail(QStringLiteral("unknown compression - ") + entryName);
        } else if (declaredTotal > zip_uint64_t(MaxUnpackedBytes)) {
            ok =
                log->fail(QStringLiteral("the archive would unpack to more than %1 MB, more than any project "
                                         "holds")
                              .arg(MaxUnpackedBytes / (1024 * 1024)));
        } else {
            plan.push_back({zip_uint64_t(i), entryName, relative, isFolder, qint64(st.mtime),
                            (st.valid & ZIP_STAT_MTIME) != 0, isFolder ? 0 : st.size});
        }
    }

    QString target;
    if (ok) {
        ok = QDir().mkpath(folder);
        target = QFileInfo(folder).canonicalFilePath();
        ok = ok && !target.isEmpty();
        if (!ok)
            log->fail(QStringLiteral("cannot create ") + folder);
    }
    if (ok) {
        const QStorageInfo storage(target);
        const qint64 available = storage.bytesAvailable();
        if (storage.isValid() && available >= 0 && declaredTotal > zip_uint64_t(available))
            ok = log->fail(QStringLiteral("the archive needs %1 MB but only %2 MB are free in %3")
                               .arg(qint64(declaredTotal / (1024 * 1024)))
                               .arg(available / (1024 * 1024))
                               .arg(target));
    }

    EventPump pump;
    bool keepAllExisting = false;
    for (const PlannedEntry& entry : plan) {
        if (!ok)
            break;
        if (entry.isFolder) {
            ok = makeFolders(target, entry.relative, log);
            continue;
        }
        const int slash = entry.relative.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && !makeFolders(target, entry.relative.left(slash), log)) {
            ok = false;
            break;
        }
        const QString path = target + QLatin1Char('/') + entry.relative;
        const QFileInfo existing(path);
        if (existing.isSymLink() || existing.isDir()) {
            ok = log->fail(QStringLiteral("cannot replace ") + path);
            break;
        }
        if (existing.exists()) {
            if (keepAllExisting)
                continue;
            const ReplaceAnswer answer =
                replaceQuestion() ? replaceQuestion()(entry.entryName) : ReplaceAnswer::Yes;
            if (answer == ReplaceAnswer::Cancel)
                keepAllExisting = true;
            if (answer != ReplaceAnswer::Yes)
                continue;
        }
        ok = extractFile(archive, entry, path, &pump, log);
    }
    zip_discard(archive);
    if (!ok && log->error.isEmpty())
        log->fail(QStringLiteral("cannot read ") + archivePath);
    return ok;
}

} // namespace

Result UnzipArchive(const QString& archivePath, const QString& folder, const QString& password)
{
    UnpackLog log;
    if (unpack(archivePath, folder, password, &log))
        return Result::success();
    log.undo();
    return Result::failure(log.error);
}
