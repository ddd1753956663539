#pragma once
#include <QPointer>
#include <QString>

class GameWindow;

// The editor's application title: captions and message boxes.
inline const QString AppTitle = QStringLiteral("遊戲翠嵐　自定考測題目工具");

// Program-wide state of the editor; folder values end in "/". Only the folders last used for projects
// and exports are kept between runs (RecallFolders, RememberFolders).
struct EditorStateRecord
{
    QString AppFolder;
    QString DataIniPath;
    QString TempFolder;
    QString WorkFolder;
    QString GameFolder;
    QPointer<GameWindow> CurrentGameWindow;
    QString ProjectPath;
    bool IsDirty = false;
    // True while a project archive is unpacked and its window filled: the work folder holds the
    // opened project's content before the window shows it.
    bool ReadingProject = false;
    QString ProjectLocation;
    QString MusicLocation;
    QString PictureLocation;
    QString ExportLocation;

    // Every field back to its start value: no project, no game window, not dirty; AppFolder and the
    // data.ini path below it, WorkFolder (TempFolder is its parent) and every remembered folder at
    // documentsFolder. Folders get their trailing "/"; nothing is created on disk.
    void Reset(const QString& appFolder, const QString& workFolder, const QString& documentsFolder);
};

// The folders last used for projects and exports, from the user's settings: each only when it still
// exists, otherwise the state keeps its own.
void RecallFolders(EditorStateRecord& state);
// Keeps the state's project and export folders in the user's settings for the next run.
void RememberFolders(const EditorStateRecord& state);

// The one state of the running editor: the shell, the project commands, the game windows and the
// export read and write it here. A test makes it fresh with EditorState.Reset(...) (or by assigning
// EditorStateRecord{}).
extern EditorStateRecord EditorState;
