/*
 * Reads a whole file into memory with a size limit, refusing whatever is not a regular file.
 * ReadRegularFile first checks the path cheaply, then OpenRegularFile opens it and checks again on
 * the open file, since the path may point elsewhere by then. Failures come back as a kind with a
 * text, or as a null pointer with errText set.
 */
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const auto failure = FailureOf<FileReadResult, FileReadError>;

} // namespace

FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return failure(FileReadError::Missing, QStringLiteral("\"%1\" does not exist.").arg(path));
    // Checked before opening: opening a pipe would wait for a writer.
    if (!info.isFile())
        return failure(FileReadError::NotRegular, QStringLiteral("「%1」不是一般檔案。").arg(path));
    if (info.size() > maxBytes)
        return failure(FileReadError::TooLarge,
                       QStringLiteral("「%1」超過 %2 位元組。").arg(path).arg(maxBytes));
    QString openError;
    const std::unique_ptr<QFile> opened = OpenRegularFile(path, &openError);
    if (!opened)
        return failure(FileReadError::Unreadable, openError);
    QFile& file = *opened;
    // The file may have grown since it was measured: never read past the bound.
    FileReadResult result;
    // One byte more than allowed is asked for, so an overrun shows: with maxBytes 10, getting 11
    // bytes means too large, while 10 still fit.
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(FileReadError::Unreadable,
                       QStringLiteral("無法讀取「%1」：%2").arg(path, file.errorString()));
    if (result.bytes.size() > maxBytes)
        return failure(FileReadError::TooLarge,
                       QStringLiteral("「%1」超過 %2 位元組。").arg(path).arg(maxBytes));
    return result;
}

std::unique_ptr<QFile> OpenRegularFile(const QString& path, QString* errText)
{
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_UNIX
    // Non-blocking open: a pipe without a writer would otherwise hold the caller for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *errText =
            QStringLiteral("無法讀取「%1」：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    // fstat looks at the descriptor, not the path, so the answer holds for the very file that will
    // be read.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *errText = QStringLiteral("「%1」不是一般檔案。").arg(path);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // AutoCloseHandle makes the QFile close the descriptor later; if open fails, the descriptor is
    // still this function's to close.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *errText = QStringLiteral("無法讀取「%1」：%2").arg(path, file->errorString());
        return nullptr;
    }
#else
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
        *errText = QStringLiteral("無法讀取「%1」。").arg(path);
        return nullptr;
    }
#endif
    return file;
}
