#pragma once
#include "menus/menuwindow.h"

// The main menu: play a game (keypad 1), edit content (keypad 2), help, close.
class frmMain : public MenuWindow
{
    Q_OBJECT
public:
    static frmMain* Load();
    static frmMain* Instance();
    void Navigate(NavigateTo where) override;

private:
    frmMain();
    ~frmMain() override;
};

// Starts the content editor LUMcreator/LUMCreator and ends the launcher; when the editor is missing,
// "File not exists: " + its path, and the menu stays.
void StartEditor(QWidget* owner);
