/*
 * Writes a ZIP archive whose entries are stored without compression. WriteStoredZip sends each
 * entry's local header and data straight to the descriptor of a temporary file, and keeps a
 * Written record of it. CentralDirectory turns those records into the index at the end, and the
 * finished file is then renamed over the target. Offsets are counted, not asked of the file, so
 * the header sizes and the bytes written must agree. Only the plain 32-bit format is produced,
 * hence the limits on sizes and counts.
 */
#include "export/storedzip.h"

#include "core/renameover.h"
#include "core/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Put32 writes the low byte first, so this becomes the bytes 50 4b 03 04: "PK", then 3 and 4, the
// mark of a local header.
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfCentral = 0x06054b50;
// Version 2.0 of the format, made on Unix; names in UTF-8 (general purpose flag bit 11).
constexpr quint16 kVersionNeeded = 20;
constexpr quint16 kVersionMadeBy = (3 << 8) | 20;
constexpr quint16 kUtf8Names = 0x0800;
// Unix keeps the file mode in the upper 16 bits: a regular file, readable by all and writable by
// its owner.
constexpr quint32 kFileAttributes = quint32(0100644) << 16;
// The largest 32-bit value is itself reserved in ZIP as the sign of a 64-bit field, so the checks
// refuse sizes equal to it as well.
constexpr qint64 kZip32Limit = std::numeric_limits<quint32>::max();
constexpr std::size_t kReadPiece = std::size_t(256) * 1024;

void Put16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xff)).append(char(value >> 8));
}

// Low half first, as ZIP numbers are little-endian on any machine: 0x12345678 is written as 78 56
// 34 12.
void Put32(QByteArray& out, quint32 value)
{
    Put16(out, quint16(value & 0xffff));
    Put16(out, quint16(value >> 16));
}

// What the central directory must repeat about an entry after its data has been written. offset is
// where its local header starts in the archive.
struct Written
{
    QByteArray name;
    quint32 crc = 0;
    quint32 size = 0;
    quint16 time = 0;
    quint16 date = 0;
    quint32 offset = 0;
};

// MS-DOS date and time in local time, as unzip shows them; years before 1980 are 1980.
void DosTime(time_t when, Written* entry)
{
    struct tm local = {};
    localtime_r(&when, &local);
    // Only the year is raised, because its field counts from 1980 and cannot be negative; month,
    // day and time stay as they are.
    const int year = std::max(local.tm_year + 1900, 1980);
    // Seven bits of year, four of month, five of day; tm_mon counts from 0. 5 March 2024 gives 44
    // << 9 | 3 << 5 | 5 = 22629.
    entry->date = quint16(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds have five bits and are halved, so times are kept to two seconds: 13:30:20 gives 13
    // << 11 | 30 << 5 | 10 = 27594.
    entry->time = quint16((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// Both headers share their middle part: version needed, flags, method, time, date, CRC, sizes, name length.
void PutCommon(QByteArray& out, const Written& entry)
{
    Put16(out, kVersionNeeded);
    Put16(out, kUtf8Names);
    Put16(out, 0); // stored
    Put16(out, entry.time);
    Put16(out, entry.date);
    Put32(out, entry.crc);
    Put32(out, entry.size);
    // The size appears twice, as compressed and as original size, which are equal for a stored
    // entry.
    Put32(out, entry.size);
    Put16(out, quint16(entry.name.size()));
}

// Signature 4 bytes, common part 24, extra field length 2: 30 bytes before the name.
// WriteStoredZip counts with this 30, so a change here must be made there too.
QByteArray LocalHeader(const Written& entry)
{
    QByteArray out;
    Put32(out, kLocalHeader);
    PutCommon(out, entry);
    Put16(out, 0); // extra field
    return out + entry.name;
}

QByteArray CentralDirectory(const QList<Written>& entries, quint32 at)
{
    QByteArray out;
    for (const Written& entry : entries) {
        Put32(out, kCentralHeader);
        Put16(out, kVersionMadeBy);
        PutCommon(out, entry);
        Put16(out, 0); // extra field
        Put16(out, 0); // comment
        Put16(out, 0); // disk
        Put16(out, 0); // internal attributes
        Put32(out, kFileAttributes);
        Put32(out, entry.offset);
        out += entry.name;
    }
    // Taken before the end record is appended, since that record states the size of the entries'
    // part alone.
    const qsizetype size = out.size();
    Put32(out, kEndOfCentral);
    Put16(out, 0);
    Put16(out, 0);
    // The count is written for this disk and again for the whole archive; with a single disk they
    // are the same.
    Put16(out, quint16(entries.size()));
    Put16(out, quint16(entries.size()));
    Put32(out, quint32(size));
    Put32(out, at);
    Put16(out, 0); // comment
    return out;
}

// Reads errno, so it has to be called before another system call can change it.
QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// write may take only part of the data, so the loop goes on from where it stopped. A result of 0
// counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies size bytes from the start of in to out's position, in the kernel where it can.
bool CopyData(int in, int out, qint64 size, std::vector<char>& buffer)
{
    // The copy keeps its own read position, because AddFile has already read the input to its end
    // for the CRC. The null output offset below makes the kernel write at the output's current
    // position, right behind the header.
    loff_t from = 0;
    while (size > 0) {
        const ssize_t n = ::copy_file_range(in, &from, out, nullptr, std::size_t(size), 0);
        if (n > 0) {
            size -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the input ended before size bytes were copied. Of the errors, only those saying
        // the kernel cannot do this copy lead to the buffer; others fail.
        if (n == 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP))
            return false;
        // A file system that cannot copy between these files: the same through the buffer.
        while (size > 0) {
            // Continues at from, so bytes the kernel copied before giving up are not written
            // twice.
            const ssize_t got = ::pread(in, buffer.data(), std::min(buffer.size(), std::size_t(size)), from);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || !WriteAll(out, buffer.data(), got))
                return false;
            from += got;
            size -= got;
        }
    }
    return true;
}

// One file's entry: its CRC from one read, its header, then its data copied.
Result AddFile(int out, const QString& path, Written* entry, std::vector<char>& buffer)
{
    const QString shown = QDir::toNativeSeparators(path);
    const UniqueFd in(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st = {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
        return Result::failure(QStringLiteral("無法讀取 %1：%2").arg(shown, SystemError()));
    // The checks use the open descriptor, so they concern the very file that is read below, even
    // if the path is replaced meanwhile.
    if (!S_ISREG(st.st_mode))
        return Result::failure(QStringLiteral("%1 不是檔案。").arg(shown));
    if (st.st_size >= kZip32Limit)
        return Result::failure(QStringLiteral("%1 太大，無法放入套件。").arg(shown));
    // The local header stands before the data and carries the CRC, so the file is read once for
    // the checksum and again for the copy.
    uLong crc = crc32(0, nullptr, 0);
    qint64 read = 0;
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Result::failure(QStringLiteral("無法讀取 %1：%2").arg(shown, SystemError()));
        if (n == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(n));
        read += n;
    }
    // A file that changed while it was read would not match its own CRC in the archive.
    if (read != st.st_size)
        return Result::failure(QStringLiteral("%1 在寫入套件時改變了。").arg(shown));
    entry->crc = quint32(crc);
    entry->size = quint32(read);
    DosTime(st.st_mtime, entry);
    const QByteArray header = LocalHeader(*entry);
    if (!WriteAll(out, header.constData(), header.size()) || !CopyData(in.get(), out, read, buffer))
        return Result::failure(QStringLiteral("無法寫入：%1").arg(SystemError()));
    return Result::success();
}

Result AddBytes(int out, const QByteArray& bytes, Written* entry)
{
    entry->crc = quint32(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    entry->size = quint32(bytes.size());
    // Bytes in memory have no file time, so the entry gets the current one.
    DosTime(std::time(nullptr), entry);
    const QByteArray header = LocalHeader(*entry) + bytes;
    if (!WriteAll(out, header.constData(), header.size()))
        return Result::failure(QStringLiteral("無法寫入：%1").arg(SystemError()));
    return Result::success();
}

} // namespace

Result WriteStoredZip(const QString& target, const QList<StoredZipEntry>& entries)
{
    // The end record has only 16 bits for the number of entries.
    if (entries.size() > std::numeric_limits<quint16>::max())
        return Result::failure(QStringLiteral("套件的檔案太多。"));
    // Created in the target's own folder, so the rename stays within one file system and can
    // replace the target in one step.
    QTemporaryFile file(QFileInfo(target).absolutePath() + QStringLiteral("/.package-XXXXXX"));
    if (!file.open())
        return Result::failure(QStringLiteral("無法建立 %1：%2")
                                   .arg(QDir::toNativeSeparators(file.fileTemplate()), file.errorString()));
    // The archive is written through the descriptor alone, never through QTemporaryFile's buffered
    // writes, which could land out of order.
    const int out = file.handle();
    std::vector<char> buffer(kReadPiece);
    QList<Written> written;
    written.reserve(entries.size());
    qint64 offset = 0;
    for (const StoredZipEntry& entry : entries) {
        // The size is in bytes, not characters, and must fit the header's 16-bit name length.
        if (entry.name.isEmpty() || entry.name.size() > std::numeric_limits<quint16>::max())
            return Result::failure(QStringLiteral("套件的檔名無效。"));
        Written item;
        item.name = entry.name;
        // Fits 32 bits, because the check at the end of each round has refused a larger offset.
        item.offset = quint32(offset);
        const Result added = entry.file.isEmpty() ? AddBytes(out, entry.bytes, &item)
                                                  : AddFile(out, entry.file, &item, buffer);
        if (!added)
            return added;
        // Header, name and data: a 10-byte name with 1000 bytes of data moves the next entry 1040
        // bytes on.
        offset += 30 + item.name.size() + item.size;
        if (offset >= kZip32Limit)
            return Result::failure(QStringLiteral("套件超過 4 GB。"));
        written << item;
    }
    // After the last entry, offset is exactly where the directory will start, which the end record
    // has to state.
    const QByteArray directory = CentralDirectory(written, quint32(offset));
    if (offset + directory.size() >= kZip32Limit)
        return Result::failure(QStringLiteral("套件超過 4 GB。"));
    if (!WriteAll(out, directory.constData(), directory.size()))
        return Result::failure(QStringLiteral("無法寫入：%1").arg(SystemError()));
    // Replaces an archive of the same name, as a save does; the passing file goes with the object otherwise.
    if (const Result renamed = RenameOver(file, target); !renamed)
        return renamed;
    // A passing file is the owner's only; the archive is read by whoever serves or uploads it.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    return Result::success();
}
