#pragma once

// Registers the game windows built so far with GameWindow::RegisterFactory.
void RegisterGameWindows();
