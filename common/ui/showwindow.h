#pragma once
class QWidget;

// Shows a top-level window and only then its child widgets. The first child to become visible
// wakes the desktop's accessibility bridge (a round trip over the session bus, which may even have
// to be started); done after the window is handed to the window system, the window appears that
// much sooner. The children are painted together with the window, so nothing flickers.
void ShowWindowFirst(QWidget* window);
