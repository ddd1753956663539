#pragma once

class GameWindow;

// Loads the window of game 1..5 (GameWindow::Load) at the main window's place and connects its
// requests to the shell: Save to SaveProject, Back to BackToMain, Close to the question about unsaved
// changes, Export to the export command, Help to the help page, every edit to SetDirty. None for any
// other number.
GameWindow* LoadGameWindow(int game);
// Connects a window loaded otherwise (a test's own window) in the same way.
void ConnectGameWindow(GameWindow* window);
