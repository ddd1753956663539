#pragma once

// Start-up of the editor: single copy, screen size, state, working folder, main window.
// Returns false when the program must end at once: another copy runs (exitCode 0) or the screen
// is too small or the working folder cannot be made private (exitCode 1, after the message).
bool Main(int* exitCode);
// False when another copy runs; that copy has been asked to come to the front.
bool ActivatePrevInstance();
// False (after the message) when the screen is smaller than width x height.
bool CheckScreenSize(int width, int height);
// Sets the temporary and working folders and makes the working folder an empty private folder;
// false (after the message) when that cannot be done, e.g. another user's folder is in its place.
bool PrepareWorkFolder();
void BackToMain();
