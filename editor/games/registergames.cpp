#include "games/registergames.h"

#include "games/frmgame2.h"
#include "games/frmgame3.h"
#include "games/frmgame4.h"

void RegisterGameWindows()
{
    GameWindow::RegisterFactory(2, [] { return new frmGame2(); });
    GameWindow::RegisterFactory(3, [] { return new frmGame3(); });
    GameWindow::RegisterFactory(4, [] { return new frmGame4(); });
}
