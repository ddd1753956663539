/*
 * Sets up the shared question window for game 4 with ctlGame4 rows.
 */
#include "games/frmgame4.h"

#include "games/ctlgamerow.h"

frmGame4::frmGame4() : frmQuestionGame(4, [](QWidget* parent) -> ctlGameRow* { return new ctlGame4(parent); })
{}
