#pragma once
#include "core/inputscheme.h"

// The scheme whose codes games 2 and 3 ask for: the learner's choice on the main menu, kept in the
// launcher's settings (LauncherSettingsPath) between runs. Cangjie until the learner chooses Quick.
InputScheme SchemeWanted();
void SetSchemeWanted(InputScheme scheme);
