#pragma once
#include <QWidget>

class HotButton;
class QLabel;

// Shows one of the editor's help pages ("Help/index.htm", "Help/game2.htm", ...) below AppFolder in the
// help window over owner and returns at once. A missing page is reported to the teacher.
void OpenHelpPage(QWidget* owner, const QString& page);

// The editor's first window: the five game buttons, open, help and close.
class frmMain : public QWidget
{
    Q_OBJECT
public:
    // The loaded main window, loading it first when needed.
    static frmMain* Load();
    // The loaded main window, or none.
    static frmMain* Instance();
    // Closes and destroys the main window.
    void Unload();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    frmMain();
    ~frmMain() override;

    HotButton* AddButton(const QString& name, const QString& pictures, int left, int top,
                         const QString& toolTip = QString());
    // Starts a new, untitled project in the window of game 1..5, which replaces this window.
    void StartGame(int game);
    void OpenClicked();

    QLabel* ImgBg = nullptr;
    QWidget* lblDrag = nullptr;
};
