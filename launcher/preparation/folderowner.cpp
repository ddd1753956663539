/*
 * Tests the path with lstat, so a link fails even when it leads to a folder, and compares the
 * owner with the effective user; a path that cannot be examined gives false.
 */
#include "preparation/folderowner.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

bool IsOwnFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
#else
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
#endif
}
