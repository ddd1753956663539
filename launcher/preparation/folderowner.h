#pragma once
#include <QString>

// True when the path itself (a link is not followed) is a folder owned by the user running the
// program. On systems without file owners every existing folder counts as one's own.
bool IsOwnFolder(const QString& path);
