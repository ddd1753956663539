#pragma once
#include <QList>
#include <QString>

class QWidget;

// One entry of a file dialog's filter: the description shown and the pattern(s), ";"-separated.
struct FileFilter
{
    QString description;
    QString pattern;
};

enum FileDialogKind
{
    OpenDialog = 1,
    SaveDialog = 2
};

// Open (kind 1) or Save (any other kind) dialog. Returns the chosen full path, empty when cancelled.
// Open: the file must exist. Save: asks before replacing an existing file; the folder must exist.
QString ShowFileDialog(QWidget* owner, int kind, const QString& title, const QString& fileName,
                       const QList<FileFilter>& filter, const QString& folder, const QString& defaultExt);

// Folder browser with the prompt above the tree and the given folder preselected. Returns the chosen
// folder's path, empty when cancelled.
QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& folder);

// The Qt name filter for one entry ("*.*" matches every file, as it does on Windows).
QString QtNameFilter(const FileFilter& filter);
