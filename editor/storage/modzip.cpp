#include "storage/modzip.h"

// Placeholder until the archive wrappers land.
bool ZipFolder(const QString &, const QString &, const QString &)
{
    return false;
}
bool UnzipArchive(const QString &, const QString &, const QString &)
{
    return false;
}
bool FolderFound(const QString &)
{
    return false;
}
bool IsFolderEmpty(const QString &)
{
    return true;
}
