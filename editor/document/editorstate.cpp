#include "document/editorstate.h"

#include "core/modfso.h"

#include <QFileInfo>

EditorStateRecord EditorState;

void EditorStateRecord::Reset(const QString& appFolder, const QString& workFolder,
                              const QString& documentsFolder)
{
    *this = EditorStateRecord{};
    AppFolder = WithSlash(appFolder);
    if (!AppFolder.isEmpty())
        DataIniPath = AppFolder + QStringLiteral("data/data.ini");
    WorkFolder = WithSlash(workFolder);
    if (!WorkFolder.isEmpty())
        TempFolder = WithSlash(QFileInfo(WorkFolder.chopped(1)).path());
    const QString docs = WithSlash(documentsFolder);
    ProjectLocation = docs;
    MusicLocation = docs;
    PictureLocation = docs;
    ExportLocation = docs;
}
