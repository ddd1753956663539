/*
 * Builds the common frame of an editor window and carries data between its controls, its document
 * and the shared EditorState. Load makes the window and then runs LoadFrame, which sets the
 * folders and BgmPath that saving, opening and the music buttons rely on, so those must wait for
 * it. The Save, Back, Close and Export buttons take the controls' edits into the document and then
 * raise a signal. The music shares one sound device with other users: IsPlayingBgm records that
 * the music holds it, and StopBgm gives it back.
 */
#include "games/gamewindow.h"

#include "audio/modmci.h"
#include "core/gametitles.h"
#include "core/modfso.h"
#include "document/editorstate.h"
#include "storage/modzip.h"
#include "ui/dialogs.h"
#include "ui/drag.h"
#include "ui/hotbutton.h"
#include "ui/messages.h"

#include "ui/art/lumart.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QTimer>

namespace {

QMap<int, GameWindow::Factory>& factories()
{
    // Built on the first call, so a registration finds the map ready whatever the order in which
    // the program's static objects are set up.
    static QMap<int, GameWindow::Factory> map;
    return map;
}

// Shown for a chosen file with another extension and also when Play finds no file at BgmPath.
const QString NotMp3Message = QStringLiteral("這不是正確的 Mp3 檔案。");

} // namespace

GameWindow::GameWindow(int game) : GameWindow(GameDocument::Make(game, QString(), QString())) {}

// m_game is read from m_document, so the document must not be null and m_document has to stay
// declared before m_game: members are initialised in the order of their declaration.
GameWindow::GameWindow(std::unique_ptr<GameDocument> document)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_document(std::move(document)),
      m_game(m_document->Game())
{
    const int game = m_game;
    setObjectName(QStringLiteral("frmGame%1").arg(game));
    // close() therefore also destroys the window, which Unload relies on; a plain pointer to the
    // window must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls sit at fixed pixel positions, so the window must not be resized.
    setFixedSize(1024, 768);
    // The window paints its background itself, so no child has to cover it.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // First child, so every control made later lies above it.
    lblDrag = new QWidget(this);
    lblDrag->setObjectName(QStringLiteral("lblDrag"));
    InstallDragHandle(lblDrag);

    btnClose = AddButton(QStringLiteral("btnClose"), QStringLiteral("common/btnClose"), 971, 25,
                         QStringLiteral("關閉"));
    btnHelp = AddButton(QStringLiteral("btnHelp"), QStringLiteral("common/btnHelp"), 941, 25,
                        QStringLiteral("說明"));
    btnBack = AddButton(QStringLiteral("btnBack"), QStringLiteral("editor/btnBack"), 822, 689,
                        QStringLiteral("返回"));
    btnSave = AddButton(QStringLiteral("btnSave"), QStringLiteral("editor/btnSave"), 874, 689,
                        QStringLiteral("儲存"));
    btnExport = AddButton(QStringLiteral("btnExport"), QStringLiteral("editor/btnExport"), 925, 689,
                          QStringLiteral("匯出"));
    btnBrowseBgm = AddButton(QStringLiteral("btnBrowseBgm"), QStringLiteral("editor/btnBrowseBgm"), 616, 696,
                             QStringLiteral("瀏覽"));
    // Stop lies under Play at the same spot: it can be reached only while Play is hidden.
    btnStopBgm = AddButton(QStringLiteral("btnStopBgm"), QStringLiteral("editor/btnStopBgm"), 649, 696,
                           QStringLiteral("停止"));
    btnPlayBgm = AddButton(QStringLiteral("btnPlayBgm"), QStringLiteral("editor/btnPlayBgm"), 649, 696,
                           QStringLiteral("播放"));
    btnDeleteBgm = AddButton(QStringLiteral("btnDeleteBgm"), QStringLiteral("editor/btnDeleteBgm"), 681, 696,
                             QStringLiteral("移除"));
    // Nothing is known about the music until LoadFrame looks for the file and sets these buttons
    // again.
    btnPlayBgm->SetEnabled(false);
    btnStopBgm->SetEnabled(false);
    btnDeleteBgm->SetEnabled(false);

    // Without paging the two page buttons and lblPage stay null, so code that uses them has to
    // check, as UpdatePageLabel does.
    if (m_document->PageSize() > 0) {
        btnPrevious = AddButton(QStringLiteral("btnPrevious"), QStringLiteral("editor/btnPrevious"), 104, 697,
                                QStringLiteral("上一頁"));
        btnNext = AddButton(QStringLiteral("btnNext"), QStringLiteral("editor/btnNext"), 286, 697,
                            QStringLiteral("下一頁"));
        lblPage = new QLabel(this);
        lblPage->setObjectName(QStringLiteral("lblPage"));
        lblPage->setGeometry(179, 697, 54, 32);
        lblPage->setAlignment(Qt::AlignCenter);
        lblPage->setAttribute(Qt::WA_TranslucentBackground);
        lblPage->setFont(QFont(QStringLiteral("Arial"), 18));
        lblPage->setStyleSheet(QStringLiteral("color: #2c4a5a; background: transparent;"));
        connect(btnPrevious, &HotButton::Click, this, &GameWindow::PreviousClicked);
        connect(btnNext, &HotButton::Click, this, &GameWindow::NextClicked);
    }

    // The window has no title bar: what is open, and whether it is saved, shows in its banner.
    lblProject = new QLabel(this);
    lblProject->setObjectName(QStringLiteral("lblProject"));
    lblProject->setGeometry(520, 27, 410, 28);
    lblProject->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label lies above the drag strip; letting the mouse through keeps the window movable
    // where the caption covers the strip.
    lblProject->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A project name that contains markup, such as <b>, is shown as it is written.
    lblProject->setTextFormat(Qt::PlainText);
    ShowProjectName(QStringLiteral("未命名"), false);

    TimerElapsed = new QTimer(this);
    TimerElapsed->setObjectName(QStringLiteral("TimerElapsed"));
    TimerElapsed->setInterval(200);
    connect(TimerElapsed, &QTimer::timeout, this, &GameWindow::TimerElapsed_Timer);

    connect(btnClose, &HotButton::Click, this, &GameWindow::CloseClicked);
    connect(btnHelp, &HotButton::Click, this, &GameWindow::HelpClicked);
    connect(btnBack, &HotButton::Click, this, &GameWindow::BackClicked);
    connect(btnSave, &HotButton::Click, this, &GameWindow::SaveClicked);
    connect(btnExport, &HotButton::Click, this, &GameWindow::ExportClicked);
    connect(btnBrowseBgm, &HotButton::Click, this, &GameWindow::BrowseBgmClicked);
    connect(btnPlayBgm, &HotButton::Click, this, &GameWindow::PlayBgmClicked);
    connect(btnStopBgm, &HotButton::Click, this, &GameWindow::StopBgmClicked);
    connect(btnDeleteBgm, &HotButton::Click, this, &GameWindow::DeleteBgmClicked);
}

// A second registration for the same game replaces the first.
void GameWindow::RegisterFactory(int game, Factory factory)
{
    factories().insert(game, std::move(factory));
}

GameWindow* GameWindow::Load(int game)
{
    if (game < 1 || game > 5)
        return nullptr;
    GameWindow* window = factories().contains(game) ? factories().value(game)() : new GameWindow(game);
    // Run here and not in the constructor: LoadFrame calls the virtual BackgroundPicture and
    // RefreshGame, and while the base class is being constructed the overrides of a game's own
    // window would not be reached.
    window->LoadFrame();
    return window;
}

HotButton* GameWindow::AddButton(const QString& name, const QString& picture, int left, int top,
                                 const QString& toolTip)
{
    auto* button = new HotButton(this);
    button->setObjectName(name);
    button->SetPictures(ArtPath(picture));
    button->move(left, top);
    button->setToolTip(toolTip);
    return button;
}

QString GameWindow::GameTitle() const
{
    return GameTitleOf(m_game);
}

QString GameWindow::HelpPage() const
{
    return QStringLiteral("Help/game%1.htm").arg(m_game);
}

QString GameWindow::BackgroundPicture() const
{
    return QStringLiteral("editor/game%1_bg").arg(m_game);
}

void GameWindow::LoadFrame()
{
    setWindowTitle(AppTitle + QStringLiteral(" - ") + GameTitle());
    // The strip covers the whole window, so it has to lie below every other child or it would take
    // their clicks.
    lblDrag->setGeometry(rect());
    lblDrag->lower();
    m_background = ArtPixmap(BackgroundPicture());

    const QString folder = QStringLiteral("game%1/").arg(m_game);
    // The names are simply joined, which needs WorkFolder and AppFolder to end in a slash: "/w/"
    // and game 3 give "/w/game3/". The document gets its folders before it is asked for BgmPath,
    // since the music lies in GameFolder.
    EditorState.GameFolder = EditorState.WorkFolder + folder;
    GameDataPath = EditorState.AppFolder + QStringLiteral("data/") + folder;
    m_document->GameFolder = EditorState.GameFolder;
    m_document->GameDataPath = GameDataPath;
    BgmPath = m_document->BgmPath();
    SetBgmButtons(BgmMode::Show, FileExists_FSO(BgmPath));
    EditorState.CurrentGameWindow = this;
    CurPage = 1;
    RefreshGame();
}

void GameWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent Qt does not clear the area first, so when the picture is missing
    // the whole window is filled with a plain colour; otherwise old pixels would remain.
    if (m_background.isNull())
        painter.fillRect(rect(), QColor(0xee, 0xfb, 0xe8));
    else
        painter.drawPixmap(0, 0, m_background);
}

Result GameWindow::SaveGame(const QString& path)
{
    TakeEditsFromControls();
    // A document that cannot be written ends the save here, before the archive at path is touched.
    if (Result r = m_document->save(EditorState.GameFolder); !r)
        return r;
    return ZipFolder(EditorState.WorkFolder, path, QString());
}

Result GameWindow::OpenGame()
{
    if (Result r = m_document->load(EditorState.GameFolder); !r) {
        // The window is on its way out after this call, so the caller gets the reason and must
        // drop its pointer to the window.
        Unload();
        return r;
    }
    RefreshGame();
    return Result::success();
}

void GameWindow::RefreshGame()
{
    UpdatePageLabel();
}

void GameWindow::InitBg() {}

void GameWindow::ShowProjectName(const QString& name, bool unsaved)
{
    lblProject->setText(unsaved ? name + QStringLiteral("　● 未儲存") : name);
    lblProject->setStyleSheet(unsaved ? QStringLiteral("color: #a23b1c; font-size: 17px; font-weight: bold;")
                                      : QStringLiteral("color: #2c4a5a; font-size: 17px;"));
}

void GameWindow::UpdatePageLabel()
{
    if (lblPage)
        lblPage->setText(QStringLiteral("%1 / %2").arg(CurPage).arg(PageCount()));
}

// Receivers of Modified hear of each edit, those of Edited only until the project is marked. Both
// marks are tested because LoadFrame gives a new window a caption without the star: with IsDirty
// already true, the first edit there still raises Edited.
void GameWindow::ContentChanged()
{
    if (IsFilling)
        return;
    emit Modified();
    // Every keystroke lands here: a project already marked needs no new caption.
    if (EditorState.IsDirty && windowTitle().endsWith(QLatin1Char('*')))
        return;
    emit Edited();
}

// Hiding Play uncovers Stop at the same spot, and showing it covers Stop again. Play and Delete
// need a file, so in Show they follow exists; in Playing only Stop is enabled, which keeps the
// teacher from replacing or removing the file in use.
void GameWindow::SetBgmButtons(BgmMode mode, bool exists)
{
    switch (mode) {
    case BgmMode::Show:
        btnBrowseBgm->SetEnabled(true);
        btnPlayBgm->SetEnabled(exists);
        btnStopBgm->SetEnabled(false);
        btnDeleteBgm->SetEnabled(exists);
        btnPlayBgm->setVisible(true);
        break;
    case BgmMode::Playing:
        btnBrowseBgm->SetEnabled(false);
        btnPlayBgm->SetEnabled(false);
        btnStopBgm->SetEnabled(true);
        btnDeleteBgm->SetEnabled(false);
        btnPlayBgm->setVisible(false);
        break;
    }
}

// May be called when no music plays: the device is then left alone and just the poll and the
// buttons are reset.
void GameWindow::StopBgm()
{
    TimerElapsed->stop();
    // The device may hold a row's recording by now only if that row stopped the music first, so
    // the stop is sent only while the music is what plays.
    if (IsPlayingBgm) {
        StopDevice();
        CloseDevice();
    }
    IsPlayingBgm = false;
    SetBgmButtons(BgmMode::Show, FileExists_FSO(BgmPath));
}

void GameWindow::StopAudio()
{
    StopBgm();
}

void GameWindow::BrowseBgmClicked()
{
    const QString chosen = ShowFileDialog(
        this, OpenDialog, QStringLiteral("Open"), QString(),
        {{QStringLiteral("Mp3 files (*.mp3)"), QStringLiteral("*.mp3")}},
        EditorState.MusicLocation.isEmpty() ? QString() : EditorState.MusicLocation, QString());
    if (chosen.isEmpty())
        return;
    // Remembered before the extension is tested, so the next dialog starts in this folder even if
    // the file is refused.
    EditorState.MusicLocation = GetFolderPart(chosen);
    // A name typed into the dialog can get past its filter. Case is ignored, so "SONG.MP3" is
    // accepted.
    if (GetExtensionName_FSO(chosen).compare(QLatin1String("mp3"), Qt::CaseInsensitive) != 0) {
        ShowMessage(this, AppTitle, NotMp3Message, QMessageBox::Critical);
        return;
    }
    ContentChanged();
    // The file may be the one playing: the device lets go of it first.
    StopBgm();
    // The new music is copied beside the old one first, so a failed copy leaves the old music.
    const QString partPath = BgmPath + QStringLiteral(".part");
    DeleteFile_FSO(partPath);
    // The conditions do the work in order: copy, delete the old music if there is any, move the
    // copy into place. The first step that fails sets reason and the later ones are not tried, so
    // an empty reason means the new music stands at BgmPath.
    QString reason;
    if (!CopyFile_FSO(chosen, partPath))
        reason = QStringLiteral("未能複製：") + chosen;
    else if (FileExists_FSO(BgmPath) && !DeleteFile_FSO(BgmPath))
        reason = QStringLiteral("未能刪除：") + BgmPath;
    else if (!MoveFile_FSO(partPath, BgmPath))
        reason = QStringLiteral("未能寫入：") + BgmPath;
    if (!reason.isEmpty()) {
        // BgmPath lies inside the working folder, which SaveGame packs whole, so a leftover copy
        // would end up in the project archive.
        DeleteFile_FSO(partPath);
        ShowMessage(this, QCoreApplication::applicationName(), QStringLiteral("無法存取暫存資料夾。"),
                    QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, reason);
        return;
    }
    SetBgmButtons(BgmMode::Show, FileExists_FSO(BgmPath));
}

void GameWindow::PlayBgmClicked()
{
    // Whatever of this window uses the device (a row recording or playing) ends first, so both
    // sets of buttons keep telling the truth.
    StopAudio();
    // The file can have gone since the buttons were last set.
    if (!FileExists_FSO(BgmPath)) {
        ShowMessage(this, AppTitle, NotMp3Message, QMessageBox::Critical);
        return;
    }
    OpenMediaFile(BgmPath);
    PlayDevice();
    // Tells StopBgm and the poll that the device is now the music's; without it both would leave
    // the device alone.
    IsPlayingBgm = true;
    // If the music does not get going, a tick finds the device in another mode than Playing and
    // brings the idle buttons back.
    TimerElapsed->start();
    SetBgmButtons(BgmMode::Playing);
}

void GameWindow::StopBgmClicked()
{
    StopBgm();
}

void GameWindow::DeleteBgmClicked()
{
    // Comes before the question, so the music stays stopped even when the answer is No, and the
    // device no longer holds the file when it is deleted.
    StopBgm();
    const auto answer =
        ShowMessage(this, AppTitle, QStringLiteral("您是否要移除背景音樂？"), QMessageBox::Question,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (FileExists_FSO(BgmPath))
        DeleteFile_FSO(BgmPath);
    ContentChanged();
    // Asks the disk again, so if the file could not be deleted, Play and Delete stay enabled.
    SetBgmButtons(BgmMode::Show, FileExists_FSO(BgmPath));
}

// The end of the music is found by asking the device. The flag is tested first so that a row using
// the device is not mistaken for the music.
void GameWindow::TimerElapsed_Timer()
{
    if (IsPlayingBgm && CurrentDeviceMode() != DeviceMode::Playing)
        StopBgm();
}

void GameWindow::ShowPage(int page)
{
    if (IsFilling || PageSize() <= 0 || page < 1 || page > PageCount() || page == CurPage)
        return;
    // Must run while CurPage still names the old page, because SlotOfRow computes from it: row 3
    // on page 2 is slot (2 - 1) * 10 + 3 + 1 = 14, but would count as slot 24 once CurPage is 3.
    PageChanging();
    CurPage = page;
    RefreshGame();
    emit PageTurned();
}

void GameWindow::NextClicked()
{
    if (IsFilling || PageSize() <= 0)
        return;
    // Stops at the last page: with 50 items by 10, page 4 gives 40 and may turn, page 5 gives 50
    // and may not. Without items it stops at once.
    if (CurPage * PageSize() >= ItemCount())
        return;
    PageChanging();
    ++CurPage;
    RefreshGame();
    emit PageTurned();
}

void GameWindow::PreviousClicked()
{
    if (IsFilling || PageSize() <= 0)
        return;
    if (CurPage <= 1)
        return;
    PageChanging();
    --CurPage;
    RefreshGame();
    emit PageTurned();
}

void GameWindow::BackClicked()
{
    // A directly connected receiver runs before emit returns and may read the document or close
    // the window, so the edits have to be in the document by then.
    TakeEditsFromControls();
    emit BackRequested();
}

void GameWindow::CloseClicked()
{
    TakeEditsFromControls();
    emit CloseRequested();
}

void GameWindow::SaveClicked()
{
    TakeEditsFromControls();
    emit SaveRequested();
}

void GameWindow::ExportClicked()
{
    TakeEditsFromControls();
    emit ExportRequested();
}

void GameWindow::HelpClicked()
{
    emit HelpRequested(HelpPage());
}

// Done here rather than in the destructor, where the StopAudio override of a game's own window
// would no longer be reached.
void GameWindow::closeEvent(QCloseEvent* event)
{
    // A recording in progress is saved for its slot and nothing keeps sounding after the window.
    StopAudio();
    QWidget::closeEvent(event);
}

void GameWindow::Unload()
{
    // Another window may already have become the current one; its entry must then stay.
    if (EditorState.CurrentGameWindow == this)
        EditorState.CurrentGameWindow = nullptr;
    close();
}
