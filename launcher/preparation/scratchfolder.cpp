#include "preparation/scratchfolder.h"

#include "core/privatefolder.h"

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

// An empty folder of this user alone in place of whatever is there (a link is removed, not followed).
Result makePrivate(const QString& folder)
{
    return PreparePrivateFolder(folder);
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
        QStringLiteral("%1 是連結、不是資料夾，或屬於另一位使用者；程式不會改動它。")
            .arg(folder);
    return false;
}

Result PrepareScratchFolder(const QString& folder, const std::function<void(const QString&)>& warn)
{
    const QString root = QDir::cleanPath(folder);
    std::error_code ec;
    // Only a real folder is searched for movies; a link or a file in its place is simply replaced.
    if (fs::is_directory(fs::symlink_status(toFs(root), ec))) {
        QString reason;
        if (!ScratchFolderUsable(root, reason))
            return Result::failure(reason);
        for (int n = 1; n <= 999; ++n) {
            const QString game = root + QStringLiteral("/game%1").arg(n, 3, 10, QLatin1Char('0'));
            // A link named like a game folder is not entered; the final emptying takes the link alone.
            if (!fs::is_directory(fs::symlink_status(toFs(game), ec)))
                continue;
            const fs::path movie = toFs(game + QStringLiteral("/start.swf"));
            const fs::file_status movieStatus = fs::symlink_status(movie, ec);
            if (!fs::is_regular_file(movieStatus) && !fs::is_symlink(movieStatus))
                continue;
            fs::remove(movie, ec);
            if (ec) {
                if (warn)
                    warn(ScratchInUseWarning());
                return Result::failure(QStringLiteral("無法刪除 %1：%2")
                                               .arg(game + QStringLiteral("/start.swf"), errorText(ec)));
            }
            // What stays behind here goes with the emptying below.
            fs::remove_all(toFs(game), ec);
        }
    }
    return makePrivate(root);
}
