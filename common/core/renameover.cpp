/*
 * Renames the temporary file's path onto the target, with errors returned as a code instead of an
 * exception.
 */
#include "renameover.h"

#include <QTemporaryFile>

#include <filesystem>

Result RenameOver(QTemporaryFile& file, const QString& target)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec)
        return Result::failure(QString::fromLocal8Bit(ec.message()));
    // Auto-removal stays on until the rename succeeds, so a failure still discards the temporary
    // file.
    file.setAutoRemove(false);
    return Result::success();
}
