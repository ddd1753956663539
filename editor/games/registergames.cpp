/*
 * Enters the windows of games 2 to 4 in GameWindow's factory table and calls the Register
 * functions of games 1 and 5; it has to run before GameWindow::Load, which otherwise makes the
 * plain frame.
 */
#include "games/registergames.h"

#include "games/frmgame1.h"
#include "games/frmgame2.h"
#include "games/frmgame3.h"
#include "games/frmgame4.h"
#include "games/frmgame5.h"

void RegisterGameWindows()
{
    frmGame1::Register();
    GameWindow::RegisterFactory(2, [] { return new frmGame2(); });
    GameWindow::RegisterFactory(3, [] { return new frmGame3(); });
    GameWindow::RegisterFactory(4, [] { return new frmGame4(); });
    frmGame5::Register();
}
