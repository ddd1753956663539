/*
 * Builds the game choice and sends each game on by one of two ways. Games 1, 4 and 5 start at once
 * without a voice, while 2 and 3 first go through frmSetLang, which is told the game before it is
 * shown. The music switch changes a choice and refreshes its button without leaving the window.
 * Back returns to the main menu, and either way out drops loadedSetGame before this window closes.
 */
#include "menus/frmsetgame.h"

#include "menus/frmmain.h"
#include "menus/frmsetlang.h"
#include "play/frmexporting.h"
#include "play/launchgame.h"

#include "core/gametitles.h"
#include "menus/buttonframe.h"
#include "preparation/musicchoice.h"
#include "ui/hotbutton.h"

#include <lumart.h>

namespace {
frmSetGame* loadedSetGame = nullptr;

// Top-left corners, in window coordinates, of a game's button frame and of its digit label.
struct GamePlace
{
    int left;
    int top;
    int digitLeft;
    int digitTop;
};
QString MusicArt(bool on)
{
    return on ? QStringLiteral("launcher/btnMusicOn") : QStringLiteral("launcher/btnMusicOff");
}

// Indexed by game number minus one: game 4 takes kGames[3], so its button stands at 272, 433 and
// its digit at 344, 608.
constexpr GamePlace kGames[] = {
    {120, 176, 192, 352}, {424, 176, 499, 352}, {728, 176, 803, 352},
    {272, 433, 344, 608}, {576, 433, 651, 608},
};
} // namespace

frmSetGame::frmSetGame() : MenuWindow(QStringLiteral("frmSetGame"), QStringLiteral("launcher/setgame_bg"))
{
    // Makes the keypad handlers of MenuWindow ignore keys while m_launching is set.
    m_usesLaunching = true;
    for (int game = 1; game <= 5; ++game) {
        const GamePlace& place = kGames[game - 1];
        std::function<void()> action;
        // ChooseVoice takes the picture number, not the game: game 2 passes 1 and game 3 passes 2,
        // which SetPic turns back into 2 and 3.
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
    m_music = AddBigButton(QStringLiteral("MusicFrame"), QStringLiteral("btnMusic"), MusicArt(MusicWanted()), 40,
                           684, QString(), 0, [this] { ToggleMusic(); });
    AddDigit(QStringLiteral("Label0"), 0, QStringLiteral("launcher/digit0_normal"), 8, 694);
    ShowMusic();
    lblDrag->lower();
}

void frmSetGame::ToggleMusic()
{
    SetMusicWanted(!MusicWanted());
    ShowMusic();
}

// The switch shows the choice that holds now; its tooltip says what a press does.
void frmSetGame::ShowMusic()
{
    const bool on = MusicWanted();
    HotButton* button = m_music->Button();
    button->SetPictures(ArtPath(MusicArt(on)));
    button->setToolTip(on ? QStringLiteral("關掉背景音樂") : QStringLiteral("播放背景音樂"));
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
    // Load creates the voice window if needed, and the Load inside Navigate returns that same
    // window, so the picture is already chosen when it appears.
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
