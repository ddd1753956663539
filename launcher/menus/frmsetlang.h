#pragma once
#include "menus/menuwindow.h"

class QLabel;

// The voice choice of games 2 and 3: Cantonese, Mandarin, mute (keypad 1 to 3), back (keypad 9).
class frmSetLang : public MenuWindow
{
    Q_OBJECT
public:
    static frmSetLang* Load();
    static frmSetLang* Instance();
    void Navigate(NavigateTo where) override;
    // 1: game 2 and its picture; 2: game 3 and its picture; any other value does nothing.
    void SetPic(int PicInt);

    QLabel* Pic1 = nullptr;
    QLabel* Pic2 = nullptr;

private:
    frmSetLang();
    ~frmSetLang() override;
};
