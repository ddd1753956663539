#pragma once
#include "preparation/gamepreparation.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class MenuWindow;
class QScreen;

// Where the player window opens: the window's position, moved so that a window of that size lies wholly
// on the screen.
QPoint TargetPosition(const QPoint& position, const QSize& size, const QRect& screen);

// Prepares the game in the preparation window over W and plays it; a failure shows "注意：無法匯出遊戲。"
// (with the reason beneath) and W stays. Does nothing while a keypad key is held on W.
void LaunchGame(MenuWindow* W, int game, Voice voice);
