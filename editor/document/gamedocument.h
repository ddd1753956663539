#pragma once
#include "core/inputscheme.h"
#include "core/result.h"
#include "document/questionslotfiles.h"

#include <QList>
#include <QString>
#include <memory>

// What one game's project holds, apart from the window that shows it: the content the teacher edits,
// where its files lie and the time limit the export writes. save and load move the content between
// the document and a content folder ("…/game2/"); the project archive packs that folder.
class GameDocument
{
public:
    virtual ~GameDocument() = default;
    GameDocument(const GameDocument&) = delete;
    GameDocument& operator=(const GameDocument&) = delete;

    // The document of game 1..5 over the content folder gameFolder and the ready-made files at
    // gameDataPath; none for any other number.
    static std::unique_ptr<GameDocument> Make(int game, const QString& gameFolder, const QString& gameDataPath);

    int Game() const { return m_game; }

    // The project's content folder: recordings, bgm.mp3, game 5's background. Ends in "/".
    QString GameFolder;
    // The game's ready-made files: AppFolder + "data/gameN/".
    QString GameDataPath;
    // Seconds a question (games 1 to 4), read from data.ini when the game is exported.
    int TimeLimit = 0;
    // The project's background music: GameFolder + "bgm.mp3".
    QString BgmPath() const { return GameFolder + QStringLiteral("bgm.mp3"); }

    // Writes the content files into folder; the first failed write gives the reason.
    virtual Result save(const QString& folder) const = 0;
    // Reads the content files from folder; on failure the document keeps what it held.
    virtual Result load(const QString& folder) = 0;

    // Items a page (0: the content is not paged) and items paged through.
    virtual int PageSize() const { return 0; }
    virtual int ItemCount() const { return 0; }
    // Pages of ItemCount() by PageSize(): 0 without items.
    int PageCount() const;
    // The page (from 1) that shows item n (from 1); 0 when the content is not paged.
    int PageOfItem(int n) const;

protected:
    explicit GameDocument(int game) : m_game(game) {}

private:
    int m_game;
};

// Game 1: which of the installed stroke-shape parts the exported game asks ("data.txt").
class PartsDocument : public GameDocument
{
public:
    PartsDocument() : GameDocument(1) {}

    // One flag per installed part, in part order.
    QList<bool> PartSelected;
    // GameDataPath + "data/content/": the installed parts.
    QString PartsFolder() const;

    Result save(const QString& folder) const override;
    Result load(const QString& folder) override;
    int PageSize() const override { return 12; }
    int ItemCount() const override;
};

// Games 2 to 4: fifty question slots ("Text0000"…, and "Ans0000"… in games 2 and 3) and a
// recording per slot in the content folder.
class QuestionDocument : public GameDocument
{
public:
    explicit QuestionDocument(int game);

    QuestionSlotList QuestionSlots;
    // Whose codes the answers of games 2 and 3 are; kept in the project's config.ini, not in the
    // content folder.
    InputScheme Scheme = InputScheme::Cangjie;
    // Games 2 and 3 keep input codes beside each question.
    bool HasAnswers() const { return Game() != 4; }
    // The recording of slot n (from 1) in the content folder.
    QString RecordingPath(int slot) const;

    Result save(const QString& folder) const override;
    Result load(const QString& folder) override;
    int PageSize() const override { return 10; }
    int ItemCount() const override { return QuestionSlotCount; }
};

// Game 5: one passage ("Text") over the background picture of the content folder.
class PassageDocument : public GameDocument
{
public:
    PassageDocument() : GameDocument(5) {}

    // Far beyond the one screen (6 lines of 22 characters) the game shows, and small enough to open at once.
    static constexpr qint64 kMaxPassageBytes = 128 * 1024;
    // Why a passage file of size bytes is refused.
    static QString TooLongReason(qint64 size);
    // What the window keeps of its box, in UTF-16 units (at most 3 bytes each in the file), so that
    // whatever is typed or pasted is saved within kMaxPassageBytes and opens again.
    static constexpr int kMaxPassageUnits = 32000;

    QString Passage;
    // The preview movie's last answer for "Bg._visible": "true" once the background shows.
    QString BgVisible;
    // GameFolder + "Bg.png" when it exists, else + "Bg.jpg" when that exists, else empty.
    QString BgPath() const;

    Result save(const QString& folder) const override;
    Result load(const QString& folder) override;
};
