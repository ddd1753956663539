#pragma once
#include "games/questionslot.h"

#include <QList>
#include <QString>
#include <functional>

class GameWindow;

// Opens a folder in the desktop's file browser; false when there is none to open it.
using FolderOpener = std::function<bool(const QString& folder)>;
bool OpenInFileBrowser(const QString& folder);

// The export of btnExport on a game window: the window's content check, the folder browser at
// ExportLocation, the first free numbered game folder, the time limit from data.ini (games 1 to 4), the
// window's Export inside the busy window, the closing message, then the new folder in the file
// browser (or, without one, a message saying where it is).
void RunExportCommand(GameWindow* window, const FolderOpener& openFolder = OpenInFileBrowser);

// For the game windows' CheckBeforeExport overrides: the game's rule on the window's data; a failing
// rule's message is shown as a warning over the window. True when the content may be exported.
bool CheckBeforeExportParts(GameWindow& window, const QList<bool>& partSelected);
bool CheckBeforeExportSlots(GameWindow& window, const QList<QuestionSlot>& questionSlots);
// bgVisible: the preview movie's answer for "Bg._visible".
bool CheckBeforeExportPassage(GameWindow& window, const QString& passage, const QString& textBoxText,
                              const QString& bgVisible);

// For the game windows' Export overrides: the game's writer with the window's template folder, content
// folder, music and TimeLimit, driving the busy window's progress bar. A failure's reason is kept for
// the command's message.
bool ExportWindowParts(GameWindow& window, const QList<bool>& partSelected, const QString& folder);
bool ExportWindowSlots(GameWindow& window, const QList<QuestionSlot>& questionSlots, const QString& folder);
bool ExportWindowPassage(GameWindow& window, const QString& passage, const QString& folder);
