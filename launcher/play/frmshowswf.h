#pragma once
#include <QWidget>

class HotButton;
class MoviePlayer;

// The game player window: plays the prepared movie of a game folder until the movie sends "QUIT" (any
// letter case) or the close button is used; then the game choice returns at its place. The close button
// shows only when the movie could not be loaded: a game has its own.
class frmShowSwf : public QWidget
{
    Q_OBJECT
public:
    // Loads a new player window for the movie (the caption is "Game" + game) and starts the movie; the
    // window stays hidden until it is shown.
    static frmShowSwf* Load(const QString& moviePath, int game);
    static frmShowSwf* Instance();
    void Unload();
    // Gives the movie the keyboard, so that the learner types without clicking first.
    void GiveMovieFocus();

    QString MoviePath;
    MoviePlayer* swf = nullptr;
    HotButton* btnExit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    frmShowSwf(const QString& moviePath, int game);
    ~frmShowSwf() override;
    void swf_FSCommand(const QString& command, const QString& args);

    bool m_unloaded = false;
};
