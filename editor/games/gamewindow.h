#pragma once
#include <QWidget>
#include <functional>

// One game's editor window. Every game window offers the same public methods, which the project
// commands call: SaveGame and OpenGame (project archive), RefreshGame, Export, InitBg (game 5).
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<GameWindow*()>;

    // Loads the window of game 1..5: the window's load steps run (caption, position, GameFolder,
    // CurrentGameWindow, empty content). Returns none for any other number.
    static GameWindow* Load(int game);
    // Lets a game's own editor window replace the plain frame for that game.
    static void RegisterFactory(int game, Factory factory);

    int Game() const { return m_game; }
    QString GameTitle() const;

    // Writes the content files into GameFolder, then packs the working folder into path. A game's
    // override writes its own files and ends with GameWindow::SaveGame(path), which does the packing
    // (the earlier archive at path survives a failed pack).
    virtual bool SaveGame(const QString& path);
    // Reads the content files from GameFolder into the window, which the project commands loaded.
    // On false the window has unloaded itself. A game's override reads its files (Unload() and false
    // when a read fails) and ends with GameWindow::OpenGame(), which shows the content.
    virtual bool OpenGame();
    // Redisplays the content area from the window's data.
    virtual void RefreshGame();
    // Builds an exported game folder; false until the game's export writer exists.
    virtual bool Export(const QString& folder);
    // Game 5 puts the default background into its content folder.
    virtual void InitBg();

    // Closes and destroys the window; it stops being the current game window.
    void Unload();

protected:
    explicit GameWindow(int game);
    // The load steps common to every game window.
    void LoadFrame();

private:
    int m_game;
};
