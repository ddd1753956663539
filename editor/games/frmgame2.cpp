/*
 * Sets up the shared question window for game 2 with ctlGame2 rows.
 */
#include "games/frmgame2.h"

#include "games/ctlgamerow.h"

frmGame2::frmGame2() : frmQuestionGame(2, [](QWidget* parent) -> ctlGameRow* { return new ctlGame2(parent); })
{}
