#pragma once
#include "menus/menuwindow.h"

// The game choice: games 1 to 5 (keypad 1 to 5), back to the main menu (keypad 9).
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
};
