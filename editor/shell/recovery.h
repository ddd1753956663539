#pragma once
#include "core/result.h"

#include <QString>

// A copy of unsaved work in the user's data folder, so that a crash, a power cut or a kill loses
// nothing: written (as a project archive, through a temporary file and a rename) a few seconds after an
// edit and at each page turn while the project has unsaved changes; a save or a discard removes it.

// Where the copy lies: the program's data folder + "recovery/unsaved.lum".
QString RecoveryCopyPath();
// An edit happened: the copy is written within RecoveryDelayMs unless it is already due.
void ScheduleRecoveryCopy();
// Writes the copy now when the project has unsaved changes. Says why when the copy could not be written.
Result WriteRecoveryCopy();
// The work was saved or discarded: the copy and any pending write go.
void RemoveRecoveryCopy();
// At start: when a copy was left behind, asks whether to restore it (還原 is the default). Restoring
// opens the game window with the work, unsaved and untitled; declining removes the copy. True when
// the work was restored.
bool OfferRecovery();

// The longest a change waits before it is in the copy.
inline constexpr int RecoveryDelayMs = 3000;
