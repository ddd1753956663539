#pragma once
class QWidget;

// Keeps the player's own context menu away from the learner and the teacher: the render widgets of the
// movie players inside a host window swallow the right mouse button. Six slots, 0 to 5; a last slot of
// -1 means slot 5. Players found beyond the slots are left alone.

// Finds the players under host (host included) and hooks them from slot `first` on.
void HookFlashWindows(QWidget* host, int first, int last);
// Gives the players of the slots first..last their right button back and frees the slots.
void UnhookFlashWindows(int first, int last);
// The player window held by a slot (the player's web view), or nullptr for a free or invalid slot.
QWidget* FlashWindowInSlot(int slot);
