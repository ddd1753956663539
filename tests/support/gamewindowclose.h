#pragma once
// The editor's game window closed as the shell closes it between projects: unloaded without the question
// about unsaved changes and deleted at once, so the next test starts with no game window.

#include "document/editorstate.h"
#include "games/gamewindow.h"

#include <QCoreApplication>

inline void UnloadGameWindow(GameWindow* window = EditorState.CurrentGameWindow)
{
    EditorState.IsDirty = false;
    if (window)
        window->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
