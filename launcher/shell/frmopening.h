#pragma once
#include <QWidget>

class MoviePlayer;
class QTimer;

// The opening window: plays the opening movie; 2000 ms after the movie reports "END", or at once on
// "LEFTCLICK" or a key press, it goes and the main menu appears at its place, exactly once.
class frmOpening : public QWidget
{
    Q_OBJECT
public:
    static frmOpening* Load();
    static frmOpening* Instance();
    void Unload();

    MoviePlayer* swf = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmOpening();
    ~frmOpening() override;
    void swf_FSCommand(const QString& command, const QString& args);

    bool m_mainShown = false;
};
