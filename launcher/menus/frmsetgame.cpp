#include "menus/frmsetgame.h"

#include "menus/frmmain.h"
#include "menus/frmsetlang.h"
#include "play/frmexporting.h"
#include "play/launchgame.h"

#include "core/gametitles.h"

namespace {
frmSetGame* loadedSetGame = nullptr;

struct GamePlace
{
    int left;
    int top;
    int digitLeft;
    int digitTop;
};
constexpr GamePlace kGames[] = {
    {120, 176, 192, 352}, {424, 176, 499, 352}, {728, 176, 803, 352},
    {272, 433, 344, 608}, {576, 433, 651, 608},
};
} // namespace

frmSetGame::frmSetGame() : MenuWindow(QStringLiteral("frmSetGame"), QStringLiteral("launcher/setgame_bg"))
{
    m_usesLaunching = true;
    for (int game = 1; game <= 5; ++game) {
        const GamePlace& place = kGames[game - 1];
        std::function<void()> action;
        if (game == 2 || game == 3)
            action = [this, game] { ChooseVoice(game - 1); };
        else
            action = [this, game] { LaunchGame(this, game, Voice::Mute); };
        AddBigButton(QStringLiteral("Game%1Frame").arg(game), QStringLiteral("btnGame%1").arg(game),
                     QStringLiteral("launcher/btnGame%1").arg(game), place.left, place.top, GameTitleOf(game),
                     game, action);
        AddDigit(QStringLiteral("Label%1").arg(game), game,
                 QStringLiteral("launcher/digit%1_normal").arg(game), place.digitLeft, place.digitTop);
    }
    AddBigButton(QStringLiteral("BackFrame"), QStringLiteral("btnBack"), QStringLiteral("launcher/btnBack"),
                 936, 672, QStringLiteral("返回"), 9, [this] { Navigate(NavigateTo::Back); });
    AddDigit(QStringLiteral("Label6"), 9, QStringLiteral("launcher/digit9_normal"), 948, 708);
    lblDrag->lower();
}

frmSetGame::~frmSetGame()
{
    if (loadedSetGame == this)
        loadedSetGame = nullptr;
}

frmSetGame* frmSetGame::Load()
{
    if (!loadedSetGame)
        loadedSetGame = new frmSetGame();
    return loadedSetGame;
}

frmSetGame* frmSetGame::Instance()
{
    return loadedSetGame;
}

void frmSetGame::ChooseVoice(int PicInt)
{
    frmSetLang::Load()->SetPic(PicInt);
    Navigate(NavigateTo::Show);
}

void frmSetGame::Navigate(NavigateTo where)
{
    if (where == NavigateTo::Show)
        frmSetLang::Load()->ShowAt(pos());
    else
        frmMain::Load()->ShowAt(pos());
    if (loadedSetGame == this)
        loadedSetGame = nullptr;
    Unload();
}
