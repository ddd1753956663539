#pragma once
#include <QPixmap>
#include <QWidget>
#include <functional>

class HotButton;
class QLabel;
class QTimer;

// One game's editor window on the common frame: background, drag strip, Back, Close, Help, Save and
// Export, the background-music buttons with their 200 ms poll, paging (when PageSize() > 0) and the
// marking of unsaved changes. A game's window adds its content widgets as children (they lie above
// the drag strip) and overrides the content methods below. Every game window offers the public
// methods that the project commands call: SaveGame and OpenGame (project archive), RefreshGame,
// Export, InitBg (game 5).
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<GameWindow*()>;
    // The export command run by btnExport on the current window.
    using ExportCommand = std::function<void(GameWindow& window)>;

    // The two states of the music buttons.
    enum class BgmMode
    {
        Show,
        Playing
    };

    // Loads the window of game 1..5: the window's load steps run (caption, position, GameFolder,
    // CurrentGameWindow, empty content, RefreshGame). Returns none for any other number.
    static GameWindow* Load(int game);
    // Lets a game's own editor window replace the plain frame for that game.
    static void RegisterFactory(int game, Factory factory);
    // Sets what btnExport runs; until one is set, the button says that export is not available yet.
    static void SetExportCommand(ExportCommand command);

    int Game() const { return m_game; }
    QString GameTitle() const;
    // "Help/game2.htm" and so on, below AppFolder.
    QString HelpPage() const;

    // Writes the content files into GameFolder, then packs the working folder into path. A game's
    // override writes its own files and ends with GameWindow::SaveGame(path), which does the packing
    // (the earlier archive at path survives a failed pack).
    virtual bool SaveGame(const QString& path);
    // Reads the content files from GameFolder into the window, which the project commands loaded.
    // On false the window has unloaded itself. A game's override reads its files (Unload() and false
    // when a read fails) and ends with GameWindow::OpenGame(), which shows the content.
    virtual bool OpenGame();
    // Redisplays the content area from the window's data; the base updates lblPage. Overrides set
    // IsFilling while they refill and call GameWindow::RefreshGame().
    virtual void RefreshGame();
    // Builds an exported game folder; false until the game's export writer exists.
    virtual bool Export(const QString& folder);
    // Game 5 puts the default background into its content folder.
    virtual void InitBg();

    // Parts or rows a page: 12 (game 1), 10 (games 2-4), 0 = no paging (game 5).
    virtual int PageSize() const;
    // Items paged through: game 1 the part pictures, games 2-4 the 50 slots, game 5 none.
    virtual int ItemCount() const;
    // Pages of ItemCount() by PageSize(): 0 without items.
    int PageCount() const;
    // Copies what the content controls hold but the window's data does not yet; run before Save,
    // Close, Back and Export.
    virtual void TakeEditsFromControls() {}
    // The game's content rules, with their messages; true when the content may be exported.
    virtual bool CheckBeforeExport() { return true; }
    // Stops everything of the window that uses the sound device: the music and (games 2-4) every
    // busy row. Run before anything starts on the device, so one activity never cuts another off.
    virtual void StopAudio();

    // The content areas call this on every edit: the project is marked changed unless IsFilling.
    void ContentChanged();

    // The music buttons in the given state; exists only counts for BgmMode::Show.
    void SetBgmButtons(BgmMode mode, bool exists = false);
    // Ends the music, turns the poll off and shows the idle music buttons.
    void StopBgm();
    // "2 / 5": CurPage of PageCount().
    void UpdatePageLabel();

    // Closes and destroys the window; it stops being the current game window.
    void Unload();

    // The game's ready-made files: AppFolder + "data/gameN/".
    QString GameDataPath;
    // The project's background music: GameFolder + "bgm.mp3".
    QString BgmPath;
    int CurPage = 1;
    // True while RefreshGame refills the controls; their change events are then not edits.
    bool IsFilling = false;
    bool IsPlayingBgm = false;
    // Seconds a question, read from data.ini by the export.
    int TimeLimit = 0;

    // The frame's controls, named as the window's objects.
    HotButton* btnClose = nullptr;
    HotButton* btnHelp = nullptr;
    HotButton* btnBack = nullptr;
    HotButton* btnSave = nullptr;
    HotButton* btnExport = nullptr;
    HotButton* btnBrowseBgm = nullptr;
    HotButton* btnPlayBgm = nullptr;
    HotButton* btnStopBgm = nullptr;
    HotButton* btnDeleteBgm = nullptr;
    HotButton* btnPrevious = nullptr;
    HotButton* btnNext = nullptr;
    QLabel* lblPage = nullptr;
    QWidget* lblDrag = nullptr;
    QTimer* TimerElapsed = nullptr;

public slots:
    void BrowseBgmClicked();
    void PlayBgmClicked();
    void StopBgmClicked();
    void DeleteBgmClicked();
    void NextClicked();
    void PreviousClicked();
    void BackClicked();
    void CloseClicked();
    void SaveClicked();
    void ExportClicked();
    void HelpClicked();

protected:
    explicit GameWindow(int game);
    // The load steps common to every game window.
    void LoadFrame();
    // The background picture of the artwork, by name: "editor/game2_bg" and so on.
    virtual QString BackgroundPicture() const;
    // Runs when the page is about to change (games 2-4 stop their busy rows there).
    virtual void PageChanging() {}

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HotButton* AddButton(const QString& name, const QString& picture, int left, int top,
                         const QString& toolTip);
    void TimerElapsed_Timer();
    static int PageSizeOf(int game);

    int m_game;
    QPixmap m_background;
};
