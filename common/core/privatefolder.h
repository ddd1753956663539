#pragma once
#include "core/result.h"

#include <QString>

// A scratch folder only this user can reach: a real folder (never a link) owned by the user, mode 0700,
// and empty. Used for the editor's working folder and the launcher's scratch folder.
enum class PrivateFolderError
{
    None,
    NoPath,       // the path is empty or has no parent folder
    ForeignOwner, // a folder of another user is in its place; it is left alone
    CannotRemove, // a link or file in its place, or an old entry inside, could not be removed
    CannotCreate, // the folder could not be made or given mode 0700
};

// ok and error (why, for beneath the caller's own message) as every Result; kind says which failure.
struct PrivateFolderResult : Result
{
    PrivateFolderError kind = PrivateFolderError::None;
};

// Makes path an empty private folder. A symbolic link or a file in its place is removed itself (a link
// is never followed); a folder of this user is emptied without following any link inside it and set
// to mode 0700; a folder of another user is refused. The parent folder must exist.
PrivateFolderResult PreparePrivateFolder(const QString& path);

// True when the path itself (a link is not followed) is a folder owned by the user running the program.
// On systems without file owners every existing folder that is not a link counts as one's own.
bool IsOwnFolder(const QString& path);
// Makes path a private folder of this user if it is missing, and keeps what it holds: a real folder
// (never a link) owned by the user, set to mode 0700. A folder of another user, or anything else in its
// place, is refused and left alone. For sockets and other entries several copies of a program share.
PrivateFolderResult EnsurePrivateFolder(const QString& path);

// The user's private runtime folder (XDG_RUNTIME_DIR) when it is a real folder of this user that no
// one else may enter; an empty string otherwise.
QString PrivateRuntimeFolder();
