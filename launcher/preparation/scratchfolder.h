#pragma once
#include "core/result.h"

#include <QString>

#include <functional>

// Empties the scratch folder in which games are prepared, or creates it (for this user only).
// Game folders game001..game999 holding a "start.swf" are removed one by one; when such a movie
// cannot be deleted the cleaning stops there, `warn` is called with the warning text and the result
// is false. Otherwise the folder is made an empty private folder (PreparePrivateFolder). Links are never
// followed: a link inside or in place of the folder is removed as a link; a folder of another user is
// left untouched and refused.
Result PrepareScratchFolder(const QString& folder, const std::function<void(const QString&)>& warn);

// The warning shown when a movie of an earlier game is still in use.
QString ScratchInUseWarning();

// True when folder is a usable scratch folder: a real folder of this user.
bool ScratchFolderUsable(const QString& folder, QString& reason);
