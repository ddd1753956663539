#pragma once
// A game window that keeps one text in its content folder, standing in for the game editors in the
// tests of the project commands: it saves and opens through the common game-window interface.

#include "core/textfile.h"
#include "games/gamewindow.h"
#include "shell/editorstate.h"

#include <QFileInfo>
#include <functional>

class TestGameWindow : public GameWindow
{
    Q_OBJECT
public:
    explicit TestGameWindow(int game) : GameWindow(game) {}

    QString content;
    QString exportedTo;
    bool exportResult = true;
    int refreshes = 0;
    std::function<void()> duringExport;

    static void RegisterAll()
    {
        for (int game = 1; game <= 5; ++game)
            RegisterFactory(game, [game] { return new TestGameWindow(game); });
    }

    bool SaveGame(const QString& path) override
    {
        QString error;
        if (!WriteTextFile(content, EditorState.GameFolder + QStringLiteral("Text0000"), QStringLiteral("W"),
                           QStringLiteral("UTF-8"), error))
            return false;
        return GameWindow::SaveGame(path);
    }

    bool OpenGame() override
    {
        const QString file = EditorState.GameFolder + QStringLiteral("Text0000");
        QString error;
        if (QFileInfo::exists(file) && !ReadTextFile(content, file, QStringLiteral("UTF-8"), error)) {
            Unload();
            return false;
        }
        return GameWindow::OpenGame();
    }

    void RefreshGame() override { ++refreshes; }

    bool Export(const QString& folder) override
    {
        exportedTo = folder;
        if (duringExport)
            duringExport();
        return exportResult;
    }
};
