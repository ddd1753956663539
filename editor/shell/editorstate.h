#pragma once
#include <QPointer>
#include <QString>

class GameWindow;

// The editor's application title: captions and message boxes.
inline const QString AppTitle = QStringLiteral("遊戲翠嵐　自定考測題目工具");

// Program-wide state of the editor; folder values end in "/". Nothing of it is kept between runs.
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
    QString ProjectLocation;
    QString MusicLocation;
    QString PictureLocation;
    QString ExportLocation;
};

extern EditorStateRecord EditorState;
