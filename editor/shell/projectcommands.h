#pragma once
#include "ui/dialogs.h"

#include <QList>

// The editor's project commands. All return true on success; a failed save or open says so, with its reason.

// Saves to ProjectPath, or asks for a path first when the project is untitled; "儲存完成。" after.
bool SaveProject();
// Asks for an archive, unpacks it and shows its game window (which becomes the current window).
bool OpenProject();
// True when the caller may leave the project; asks "您是否要儲存檔案？" when there are changes.
bool AskSaveChanges();
// Sets the unsaved-changes flag and rewrites the current game window's caption.
void SetDirty(bool flag);
// The filter of the Save and Open dialogs: project archives first, then every file.
QList<FileFilter> ProjectFileFilter();
