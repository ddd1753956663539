/*
 * Fills the editor's global state from three base folders and carries two of its folders between
 * runs in an INI file. RecallFolders has to follow Reset, which would otherwise put the documents
 * folder back over the recalled ones.
 */
#include "document/editorstate.h"

#include "core/modfso.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

EditorStateRecord EditorState;

void EditorStateRecord::Reset(const QString& appFolder, const QString& workFolder,
                              const QString& documentsFolder)
{
    *this = EditorStateRecord{};
    AppFolder = WithSlash(appFolder);
    if (!AppFolder.isEmpty())
        DataIniPath = AppFolder + QStringLiteral("data/data.ini");
    WorkFolder = WithSlash(workFolder);
    // QFileInfo takes the parent of a path only without its closing slash: "/tmp/a/work/" becomes
    // "/tmp/a/work", whose path() is "/tmp/a". An empty work folder leaves TempFolder empty.
    if (!WorkFolder.isEmpty())
        TempFolder = WithSlash(QFileInfo(WorkFolder.chopped(1)).path());
    const QString docs = WithSlash(documentsFolder);
    ProjectLocation = docs;
    MusicLocation = docs;
    PictureLocation = docs;
    ExportLocation = docs;
}

namespace {

// The user's own settings file of the program (not beside the program, which may be read-only).
QSettings userSettings()
{
    const QString name = QCoreApplication::applicationName();
    // The application name serves as both organization and application, so it must be set before
    // the first recall or remember.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, name, name);
}

const QString ProjectKey = QStringLiteral("Folders/Projects");
const QString ExportKey = QStringLiteral("Folders/Exports");

} // namespace

void RecallFolders(EditorStateRecord& state)
{
    const QSettings settings = userSettings();
    const QString projects = settings.value(ProjectKey).toString();
    if (!projects.isEmpty() && QFileInfo(projects).isDir())
        state.ProjectLocation = WithSlash(projects);
    const QString exports = settings.value(ExportKey).toString();
    if (!exports.isEmpty() && QFileInfo(exports).isDir())
        state.ExportLocation = WithSlash(exports);
}

void RememberFolders(const EditorStateRecord& state)
{
    QSettings settings = userSettings();
    settings.setValue(ProjectKey, state.ProjectLocation);
    settings.setValue(ExportKey, state.ExportLocation);
}
