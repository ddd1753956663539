#pragma once
#include <QString>

// Whether the launcher's games play the quiet background tune: the learner's choice, kept in the user's
// settings (not beside the program) between runs. On until the learner turns it off.
bool MusicWanted();
void SetMusicWanted(bool on);

// Where the launcher keeps its settings: LUMTyping/Menu.ini in the user's configuration folder.
QString LauncherSettingsPath();
