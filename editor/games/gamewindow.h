#pragma once
#include "core/result.h"
#include "document/gamedocument.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>

class HotButton;
class QLabel;
class QTimer;

// One game's editor window on the common frame: background, drag strip, Back, Close, Help, Save and
// Export, the background-music buttons with their 200 ms poll, paging (when PageSize() > 0) and the
// marking of unsaved changes. A game's window adds its content widgets as children (they lie above
// the drag strip) and overrides the content methods below. The window shows and edits its game's
// document; what the teacher asks of the project (save, back, close, export, help) and every edit
// leave the window as signals, which the shell connects to its commands. The project commands call
// SaveGame and OpenGame (project archive), RefreshGame and InitBg (game 5).
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<GameWindow*()>;

    // The two states of the music buttons.
    enum class BgmMode
    {
        Show,
        Playing
    };

    // Loads the window of game 1..5: the window's load steps run (caption, GameFolder,
    // CurrentGameWindow, empty content, RefreshGame). Returns none for any other number. The shell
    // loads windows through LoadGameWindow, which also connects their requests.
    static GameWindow* Load(int game);
    // Lets a game's own editor window replace the plain frame for that game.
    static void RegisterFactory(int game, Factory factory);

    int Game() const { return m_game; }
    QString GameTitle() const;
    // "Help/game2.htm" and so on, below AppFolder.
    QString HelpPage() const;

    // The content the window shows and edits.
    GameDocument& Document() { return *m_document; }
    const GameDocument& Document() const { return *m_document; }

    // Takes the edits from the controls, writes the document into GameFolder, then packs the working
    // folder into path (the earlier archive at path survives a failed pack). Says why it failed.
    Result SaveGame(const QString& path);
    // Reads the document from GameFolder, which the project commands filled, and shows it. On
    // failure the window has unloaded itself and the reason is returned.
    Result OpenGame();
    // Redisplays the content area from the document; the base updates lblPage. Overrides set
    // IsFilling while they refill and call GameWindow::RefreshGame().
    virtual void RefreshGame();
    // Game 5 puts the default background into its content folder.
    virtual void InitBg();

    // Parts or rows a page: 12 (game 1), 10 (games 2-4), 0 = no paging (game 5).
    int PageSize() const { return m_document->PageSize(); }
    // Items paged through: game 1 the part pictures, games 2-4 the 50 slots, game 5 none.
    int ItemCount() const { return m_document->ItemCount(); }
    // Pages of ItemCount() by PageSize(): 0 without items.
    int PageCount() const { return m_document->PageCount(); }
    // Copies what the content controls hold but the document does not yet; run before Save, Close,
    // Back and Export.
    virtual void TakeEditsFromControls() {}
    // Stops everything of the window that uses the sound device: the music and (games 2-4) every
    // busy row. Run before anything starts on the device, so one activity never cuts another off.
    virtual void StopAudio();

    // The content areas call this on every edit: Edited is raised unless IsFilling.
    void ContentChanged();

    // The music buttons in the given state; exists only counts for BgmMode::Show.
    void SetBgmButtons(BgmMode mode, bool exists = false);
    // Ends the music, turns the poll off and shows the idle music buttons.
    void StopBgm();
    // Turns to page (from 1), as the page buttons do.
    void ShowPage(int page);
    // "2 / 5": CurPage of PageCount().
    void UpdatePageLabel();

    // The banner's line naming the project ("未命名" while it has no file) and marking unsaved changes.
    void ShowProjectName(const QString& name, bool unsaved);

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
    QLabel* lblProject = nullptr;
    QWidget* lblDrag = nullptr;
    QTimer* TimerElapsed = nullptr;

signals:
    // The teacher's requests, raised after the controls' edits were taken into the document.
    void SaveRequested();
    void BackRequested();
    void CloseRequested();
    void ExportRequested();
    // page: "Help/game2.htm" and so on, below AppFolder.
    void HelpRequested(const QString& page);
    // The content changed (not while the window refills its controls).
    void Edited();
    // Every edit, also once the project is marked as changed (Edited is raised for the first only).
    void Modified();
    // The teacher turned to another page.
    void PageTurned();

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
    explicit GameWindow(std::unique_ptr<GameDocument> document);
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

    std::unique_ptr<GameDocument> m_document;
    int m_game;
    QPixmap m_background;
};
