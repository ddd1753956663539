#include "games/gamewindow.h"

#include "core/gametitles.h"
#include "shell/editorstate.h"
#include "shell/frmmain.h"
#include "storage/modzip.h"

#include <QMap>

namespace {
QMap<int, GameWindow::Factory>& factories()
{
    static QMap<int, GameWindow::Factory> map;
    return map;
}
} // namespace

GameWindow::GameWindow(int game) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_game(game)
{
    setObjectName(QStringLiteral("frmGame%1").arg(game));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(1024, 768);
}

void GameWindow::RegisterFactory(int game, Factory factory)
{
    factories().insert(game, std::move(factory));
}

GameWindow* GameWindow::Load(int game)
{
    if (game < 1 || game > 5)
        return nullptr;
    GameWindow* window = factories().contains(game) ? factories().value(game)() : new GameWindow(game);
    window->LoadFrame();
    return window;
}

QString GameWindow::GameTitle() const
{
    return GameTitleOf(m_game);
}

void GameWindow::LoadFrame()
{
    setWindowTitle(AppTitle + QStringLiteral(" - ") + GameTitle());
    if (frmMain* main = frmMain::Instance())
        move(main->pos());
    EditorState.GameFolder = EditorState.WorkFolder + QStringLiteral("game%1/").arg(m_game);
    EditorState.CurrentGameWindow = this;
    RefreshGame();
}

bool GameWindow::SaveGame(const QString& path)
{
    return ZipFolder(EditorState.WorkFolder, path, QString());
}

bool GameWindow::OpenGame()
{
    RefreshGame();
    return true;
}

void GameWindow::RefreshGame() {}

bool GameWindow::Export(const QString&)
{
    return false;
}

void GameWindow::InitBg() {}

void GameWindow::Unload()
{
    if (EditorState.CurrentGameWindow == this)
        EditorState.CurrentGameWindow = nullptr;
    close();
}
