/*
 * Sets up the shared question window for game 3 with ctlGame3 rows.
 */
#include "games/frmgame3.h"

#include "games/ctlgamerow.h"

frmGame3::frmGame3() : frmQuestionGame(3, [](QWidget* parent) -> ctlGameRow* { return new ctlGame3(parent); })
{}
