#pragma once
// The pictures of the learner's progress window: its background, the main menu's card that opens it, and
// its buttons (who is playing, practice, export, the game before and after).
#include "launcherart.h"

void ProgressPictures(const AddPicture& add);
