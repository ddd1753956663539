#pragma once
#include <QString>

// The project archive of the open project: the whole working folder, "config.ini" naming the game.

// Writes the current game window's number into config.ini, then lets the window save its content
// and pack the working folder into path. True when the archive was written.
bool WriteProjectArchive(const QString& path);
// Empties the working folder, unpacks the archive into it and opens the window of the game that
// config.ini names (Game="1" to "5"). False for any other value, a missing file or key, or an archive
// that cannot be unpacked; the window of the game is then not left open.
bool ReadProjectArchive(const QString& path);

// Makes the archive wrappers ask "Overwrite <name>?" in a message box when an entry would replace a
// file already there. ReadProjectArchive installs it; idempotent.
void InstallReplaceQuestionBox();
