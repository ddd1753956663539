#pragma once
#include "core/result.h"

#include <QString>

// The project archive of the open project: the whole working folder, "config.ini" naming the game.

// Writes the current game window's number into config.ini, then lets the window save its content
// and pack the working folder into path. Succeeds when the archive was written; otherwise says why.
Result WriteProjectArchive(const QString& path);
// Empties the working folder, unpacks the archive into it and opens the window of the game that
// config.ini names (Game="1" to "5"). False for any other value, a missing file or key, or an archive
// that cannot be unpacked, each with its reason; the window of the game is then not left open.
Result ReadProjectArchive(const QString& path);

// Makes the archive wrappers ask "Overwrite <name>?" in a message box when an entry would replace a
// file already there. ReadProjectArchive installs it; idempotent.
void InstallReplaceQuestionBox();
