/*
 * Defines the one EditorState record and resets it by clearing every field and deriving the others
 * from three given folders.
 */
#include "shell/editorstate.h"

#include "core/modfso.h"

#include <QDir>

EditorStateRecord EditorState;

void EditorStateRecord::Reset(const QString& appFolder, const QString& workFolder,
                              const QString& documentsFolder)
{
    *this = EditorStateRecord{};
    AppFolder = WithSlash(appFolder);
    if (!AppFolder.isEmpty())
        DataIniPath = AppFolder + QStringLiteral("data/data.ini");
    WorkFolder = WithSlash(workFolder);
    if (!WorkFolder.isEmpty()) {
        // TempFolder is the folder above WorkFolder: "/t/ed/work/" gives "/t/ed/". An empty
        // WorkFolder leaves it empty.
        QDir parent(WorkFolder);
        parent.cdUp();
        TempFolder = WithSlash(parent.path());
    }
    const QString docs = WithSlash(documentsFolder);
    ProjectLocation = docs;
    MusicLocation = docs;
    PictureLocation = docs;
    ExportLocation = docs;
}
