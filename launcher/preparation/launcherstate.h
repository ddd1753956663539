#pragma once
#include <QString>

// Launcher-wide values, set once by Main and read by every window. Folder values end in "/".
struct LauncherStateRecord
{
    QString AppTitle;
    QString AppFolder;
    QString TempFolder;
    QString ScratchFolder;
};

extern LauncherStateRecord LauncherState;
