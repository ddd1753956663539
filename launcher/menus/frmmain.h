#pragma once
#include "menus/menuwindow.h"

class ButtonFrame;

// The main menu: play a game (keypad 1), edit content (keypad 2), the learner's progress (keypad 3), the
// input scheme of games 2 and 3, Cangjie or Quick (keypad 4), help, close.
class frmMain : public MenuWindow
{
    Q_OBJECT
public:
    static frmMain* Load();
    static frmMain* Instance();
    void Navigate(NavigateTo where) override;
    // Keypad 3: the learner's progress window at this window's place.
    void OpenProgress();
    // Keypad 4: switches between Cangjie and Quick and remembers the choice.
    void ToggleScheme();

private:
    frmMain();
    ~frmMain() override;
    void ShowScheme();

    ButtonFrame* m_scheme = nullptr;
};

// Starts the content editor LUMcreator/LUMCreator and ends the launcher; when the editor is missing,
// "File not exists: " + its path, and the menu stays.
void StartEditor(QWidget* owner);
