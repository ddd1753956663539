#include "shell/projectcommands.h"

#include "games/gamewindow.h"
#include "shell/editorstate.h"
#include "ui/messages.h"

// First steps only: saving and opening land with the archive work.
bool SaveProject()
{
    return false;
}

bool OpenProject()
{
    return false;
}

bool AskSaveChanges()
{
    if (!EditorState.IsDirty)
        return true;
    const auto answer = ShowMessage(EditorState.CurrentGameWindow, AppTitle, QStringLiteral("您是否要儲存檔案？"),
                                    QMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return SaveProject();
    return true;
}

void SetDirty(bool flag)
{
    EditorState.IsDirty = flag;
}
