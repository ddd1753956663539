#pragma once

// Start-up of the launcher: single copy, screen size, launcher values, scratch folder, opening movie.
// Returns false when the program must end at once: another copy runs (exitCode 0, that copy was asked
// to come forward) or the screen is too small (exitCode 1, after the message).
bool Main(int* exitCode);
// False when another copy runs; that copy has been asked to come to the front.
bool ActivatePrevInstance();
// False (after the message) when the screen is smaller than width x height.
bool CheckScreenSize(int width, int height);
// Unloads every launcher window and ends the event loop. The scratch folder is left for the next start.
void QuitLauncher();
