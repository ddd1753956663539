/*
 * Runs save and open on the project held in EditorState: a path is chosen, the archive work runs
 * under the busy window, and the project's path, flag and caption change only once that has
 * succeeded. Both commands finish by calling SetDirty, which builds the caption from ProjectPath,
 * so the path has to be set first. AskSaveChanges guards leaving a project and saves through
 * SaveProject.
 */
#include "shell/projectcommands.h"

#include "core/modfso.h"
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "shell/frmmain.h"
#include "shell/projectarchive.h"
#include "shell/recovery.h"
#include "ui/frmloading.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <functional>

namespace {

Q_LOGGING_CATEGORY(lumProject, "lum.project")

const QString ProjectExtension = QStringLiteral("lum");

// Runs one archive operation under the busy window. A failure is told to the teacher with its reason
// beneath, so a save that did not happen is never mistaken for one that did.
bool runUnderBusyWindow(QWidget* owner, const QString& failureText, const std::function<Result()>& operation)
{
    // Loading hands back only a bool, so the task leaves its full Result here for the message
    // below. Capturing by reference works because Loading returns only after the task has
    // finished.
    Result outcome;
    const bool done = frmLoading::Loading(owner, frmLoading::Picture::Loading, [&] {
        outcome = operation();
        return outcome.ok;
    });
    if (done && outcome.ok)
        return true;
    qCWarning(lumProject).noquote() << outcome.error;
    ShowMessage(owner, AppTitle, failureText, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton,
                outcome.error);
    return false;
}

} // namespace

QList<FileFilter> ProjectFileFilter()
{
    // The pattern is repeated in the visible name: with the extension "lum" the first entry reads
    // "... file (*.lum)" and matches "*.lum".
    return {{AppTitle + QStringLiteral(" file (*.") + ProjectExtension + QStringLiteral(")"),
             QStringLiteral("*.") + ProjectExtension},
            {QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}};
}

bool SaveProject()
{
    GameWindow* window = EditorState.CurrentGameWindow;
    if (!window)
        return false;
    QString path = EditorState.ProjectPath;
    if (path.isEmpty()) {
        path = ShowFileDialog(window, SaveDialog, QStringLiteral("Save"), QString(), ProjectFileFilter(),
                              EditorState.ProjectLocation, ProjectExtension);
        if (path.isEmpty())
            return false;
        // The folder is remembered before the archive is written, so the next dialog starts there
        // even when this save fails.
        EditorState.ProjectLocation = GetFolderPart(path);
        RememberFolders(EditorState);
    }
    if (!runUnderBusyWindow(window, QStringLiteral("未能儲存檔案。"),
                            [&] { return WriteProjectArchive(path); }))
        return false;
    // Set only after the archive was written: a failed first save leaves the project untitled and
    // still marked as changed.
    EditorState.ProjectPath = path;
    SetDirty(false);
    ShowMessage(EditorState.CurrentGameWindow, AppTitle, QStringLiteral("儲存完成。"),
                QMessageBox::Information);
    return true;
}

bool OpenProject()
{
    frmMain* main = frmMain::Instance();
    const QString path = ShowFileDialog(main, OpenDialog, QStringLiteral("Open"), QString(),
                                        ProjectFileFilter(), EditorState.ProjectLocation, ProjectExtension);
    if (path.isEmpty())
        return false;
    EditorState.ProjectLocation = GetFolderPart(path);
    RememberFolders(EditorState);
    if (!runUnderBusyWindow(main, QStringLiteral("未能開啟檔案。"), [&] { return ReadProjectArchive(path); }))
        return false;
    // ReadProjectArchive returns no window; the one it loaded is picked up from EditorState.
    GameWindow* window = EditorState.CurrentGameWindow;
    if (!window)
        return false;
    window->show();
    // Lets the events of showing the window run before RefreshGame works on it.
    QCoreApplication::processEvents();
    window->RefreshGame();
    EditorState.ProjectPath = path;
    SetDirty(false);
    return true;
}

bool AskSaveChanges()
{
    if (!EditorState.IsDirty)
        return true;
    const auto answer =
        ShowMessage(EditorState.CurrentGameWindow, AppTitle, QStringLiteral("您是否要儲存檔案？"),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // Answering Yes is not enough to leave: a cancelled file dialog or failed save returns false,
    // and the caller stays in the project.
    if (answer == QMessageBox::Yes)
        return SaveProject();
    // The teacher chose to leave the changes: their recovery copy goes with them.
    RemoveRecoveryCopy();
    return true;
}

void SetDirty(bool flag)
{
    EditorState.IsDirty = flag;
    // Done before the window check, so the copy goes even when no game window is open.
    if (!flag)
        RemoveRecoveryCopy();
    GameWindow* window = EditorState.CurrentGameWindow;
    if (!window)
        return;
    const QString name = EditorState.ProjectPath.isEmpty() ? QStringLiteral("Untitled")
                                                           : GetFileName_FSO(EditorState.ProjectPath);
    // An untitled project with changes gets the program title followed by " - Untitled*"; without
    // changes the star is missing.
    window->setWindowTitle(AppTitle + QStringLiteral(" - ") + name +
                           (flag ? QStringLiteral("*") : QString()));
    window->ShowProjectName(EditorState.ProjectPath.isEmpty() ? QStringLiteral("未命名") : name, flag);
}
