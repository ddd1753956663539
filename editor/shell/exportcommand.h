#pragma once
#include <QString>
#include <functional>

class GameWindow;

// Opens a folder in the desktop's file browser; false when there is none to open it.
using FolderOpener = std::function<bool(const QString& folder)>;
bool OpenInFileBrowser(const QString& folder);

// The export the shell runs when a game window asks for it: the game's content rules on the window's
// document (a broken rule's message over the window), the folder browser at ExportLocation, the first
// free numbered game folder, the time limit from data.ini (games 1 to 4), the game's writer inside the
// busy window, the closing message, then the new folder in the file browser (or, without one, a
// message saying where it is).
void RunExportCommand(GameWindow* window, const FolderOpener& openFolder = OpenInFileBrowser);
