#include "scratchfolder.h"

#include "folderowner.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path toFs(const QString& path)
{
    return fs::path(QFile::encodeName(QDir::cleanPath(path)).toStdString());
}

QString errorText(const std::error_code& ec)
{
    return QString::fromLocal8Bit(ec.message());
}

// Makes the folder (the last level only) readable by this user alone.
ScratchResult createPrivate(const QString& folder)
{
    std::error_code ec;
    fs::create_directory(toFs(folder), ec);
    if (ec)
        return {false, QStringLiteral("Cannot create the folder %1: %2").arg(folder, errorText(ec))};
    // Someone may have put a folder or a link there first; only our own folder is used.
    QString reason;
    if (!ScratchFolderUsable(folder, reason))
        return {false, reason};
    fs::permissions(toFs(folder), fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec)
        return {false, QStringLiteral("Cannot protect the folder %1: %2").arg(folder, errorText(ec))};
    return {true, QString()};
}

} // namespace

QString ScratchInUseWarning()
{
    return QStringLiteral("請檢查一下是否已經關閉所有有關的程式.");
}

bool ScratchFolderUsable(const QString& folder, QString& reason)
{
    if (IsOwnFolder(QDir::cleanPath(folder)))
        return true;
    reason =
        QStringLiteral("The folder %1 is a link, not a folder, or belongs to another user; it is left alone.")
            .arg(folder);
    return false;
}

ScratchResult PrepareScratchFolder(const QString& folder, const std::function<void(const QString&)>& warn)
{
    const QString root = QDir::cleanPath(folder);
    std::error_code ec;
    const fs::file_status rootStatus = fs::symlink_status(toFs(root), ec);
    if (!fs::exists(rootStatus))
        return createPrivate(root);
    QString reason;
    if (!ScratchFolderUsable(root, reason))
        return {false, reason};

    for (int n = 1; n <= 999; ++n) {
        const QString game = root + QStringLiteral("/game%1").arg(n, 3, 10, QLatin1Char('0'));
        // A link named like a game folder is not entered; the final removal takes the link alone.
        const fs::file_status gameStatus = fs::symlink_status(toFs(game), ec);
        if (!fs::is_directory(gameStatus))
            continue;
        const fs::path movie = toFs(game + QStringLiteral("/start.swf"));
        const fs::file_status movieStatus = fs::symlink_status(movie, ec);
        if (!fs::is_regular_file(movieStatus) && !fs::is_symlink(movieStatus))
            continue;
        fs::remove(movie, ec);
        if (ec) {
            if (warn)
                warn(ScratchInUseWarning());
            return {false, QStringLiteral("Cannot delete %1: %2")
                               .arg(game + QStringLiteral("/start.swf"), errorText(ec))};
        }
        // What stays behind here goes with the whole folder below.
        fs::remove_all(toFs(game), ec);
    }
    fs::remove_all(toFs(root), ec);
    return createPrivate(root);
}
