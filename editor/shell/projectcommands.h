#pragma once

// The editor's project commands. All return true on success; failures show nothing unless noted.
bool SaveProject();
bool OpenProject();
// True when the caller may leave the project; asks "您是否要儲存檔案？" when there are changes.
bool AskSaveChanges();
// Sets the unsaved-changes flag and rewrites the current game window's caption.
void SetDirty(bool flag);
