#pragma once
#include "menus/menuwindow.h"

class ButtonFrame;

// The game choice: games 1 to 5 (keypad 1 to 5), the background music on or off (keypad 0), back to the
// main menu (keypad 9).
class frmSetGame : public MenuWindow
{
    Q_OBJECT
public:
    static frmSetGame* Load();
    static frmSetGame* Instance();
    void Navigate(NavigateTo where) override;

private:
    frmSetGame();
    ~frmSetGame() override;
    void ChooseVoice(int PicInt);
    void ToggleMusic();
    void ShowMusic();

    ButtonFrame* m_music = nullptr;
};
