#pragma once
// A game window that keeps one text in its content folder, standing in for the game editors in the
// tests of the project commands: its document saves and opens through the common document interface.

#include "core/textfile.h"
#include "document/editorstate.h"
#include "document/gamedocument.h"
#include "games/gamewindow.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

class TestDocument : public GameDocument
{
public:
    explicit TestDocument(int game) : GameDocument(game) {}
    QString text;

    Result save(const QString& folder) const override
    {
        QString error;
        if (!WriteTextFile(text, QDir(folder).filePath(QStringLiteral("Text0000")), QStringLiteral("W"),
                           QStringLiteral("UTF-8"), error))
            return Result::failure(error);
        return Result::success();
    }

    Result load(const QString& folder) override
    {
        const QString file = QDir(folder).filePath(QStringLiteral("Text0000"));
        QString error;
        if (QFileInfo::exists(file) && !ReadTextFile(text, file, QStringLiteral("UTF-8"), error))
            return Result::failure(error);
        return Result::success();
    }
};

class TestGameWindow : public GameWindow
{
    Q_OBJECT
public:
    explicit TestGameWindow(int game)
        : GameWindow(std::make_unique<TestDocument>(game)),
          content(static_cast<TestDocument&>(Document()).text)
    {}

    QString& content;
    QString exportedTo;
    bool exportResult = true;
    int refreshes = 0;
    std::function<void()> duringExport;

    static void RegisterAll()
    {
        for (int game = 1; game <= 5; ++game)
            RegisterFactory(game, [game] { return new TestGameWindow(game); });
    }

    void RefreshGame() override { ++refreshes; }

    // A stand-in for an export task run under the busy window.
    bool Export(const QString& folder)
    {
        exportedTo = folder;
        if (duringExport)
            duringExport();
        return exportResult;
    }
};
