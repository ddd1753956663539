#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

FileReadResult failure(FileReadError error, const QString& text)
{
    FileReadResult result;
    result.error = error;
    result.errorText = text;
    return result;
}

} // namespace

FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return failure(FileReadError::Missing, QStringLiteral("\"%1\" does not exist.").arg(path));
    // Checked before opening: opening a pipe would wait for a writer.
    if (!info.isFile())
        return failure(FileReadError::NotRegular, QStringLiteral("\"%1\" is not a regular file.").arg(path));
    if (info.size() > maxBytes)
        return failure(FileReadError::TooLarge,
                       QStringLiteral("\"%1\" is larger than %2 bytes.").arg(path).arg(maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(FileReadError::Unreadable,
                       QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    // The file may have grown since it was measured: never read past the bound.
    FileReadResult result;
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(FileReadError::Unreadable,
                       QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    if (result.bytes.size() > maxBytes)
        return failure(FileReadError::TooLarge,
                       QStringLiteral("\"%1\" is larger than %2 bytes.").arg(path).arg(maxBytes));
    return result;
}
