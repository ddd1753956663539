#pragma once
#include <QWidget>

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

private:
    frmMain();
    ~frmMain() override;
};
