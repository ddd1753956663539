/*
 * Moves each game's content between memory and a folder. Make picks the class by game number and
 * sets the folders; callers then work through the virtual save, load, PageSize and ItemCount.
 * Paths are joined by plain concatenation, so GameFolder and GameDataPath must keep their closing
 * slash. The parts and passage documents read into a local text and assign it only after success,
 * so a failed read leaves their content alone.
 */
#include "document/gamedocument.h"

#include "core/modfso.h"
#include "core/textfile.h"
#include "document/game1parts.h"
#include "document/game5background.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kUtf8 = u"UTF-8"_s;

// Puts the path before the reason, so the message names the file that failed.
Result writeText(const QString& text, const QString& path)
{
    QString error;
    if (WriteTextFile(text, path, u"W"_s, kUtf8, error))
        return Result::success();
    return Result::failure(QDir::toNativeSeparators(path) + u"："_s + error);
}

Result readText(QString* text, const QString& path)
{
    QString error;
    if (ReadTextFile(*text, path, kUtf8, error))
        return Result::success();
    return Result::failure(QDir::toNativeSeparators(path) + u"："_s + error);
}

} // namespace

std::unique_ptr<GameDocument> GameDocument::Make(int game, const QString& gameFolder,
                                                 const QString& gameDataPath)
{
    std::unique_ptr<GameDocument> document;
    if (game == 1)
        document = std::make_unique<PartsDocument>();
    else if (game >= 2 && game <= 4)
        document = std::make_unique<QuestionDocument>(game);
    else if (game == 5)
        document = std::make_unique<PassageDocument>();
    // The folders are set after construction, so a constructor of these classes cannot use them
    // yet.
    if (document) {
        document->GameFolder = WithSlash(gameFolder);
        document->GameDataPath = WithSlash(gameDataPath);
    }
    return document;
}

int GameDocument::PageCount() const
{
    return PageCountOf(ItemCount(), PageSize());
}

int GameDocument::PageOfItem(int n) const
{
    if (PageSize() <= 0 || n < 1)
        return 0;
    // Example with 12 a page: item 12 is on page 1, item 13 on page 2. The item is not checked
    // against ItemCount(), so item 51 of 50 at 10 a page gives page 6.
    return (n - 1) / PageSize() + 1;
}

QString PartsDocument::PartsFolder() const
{
    return PartsFolderOf(GameDataPath);
}

int PartsDocument::ItemCount() const
{
    // Counted in the folder on each call, so it follows the files installed at that moment.
    return CountParts(PartsFolder());
}

Result PartsDocument::save(const QString& folder) const
{
    return writeText(SelectionText(PartSelected), WithSlash(folder) + u"data.txt"_s);
}

Result PartsDocument::load(const QString& folder)
{
    QString text;
    if (Result r = readText(&text, WithSlash(folder) + u"data.txt"_s); !r)
        return r;
    // Fits the flags to the parts installed now, whatever the saved length: further parts start
    // unchosen and surplus digits drop out. Flags are matched by position alone.
    PartSelected = SelectionFromText(text, ItemCount());
    return Result::success();
}

QuestionDocument::QuestionDocument(int game) : GameDocument(game), QuestionSlots(QuestionSlotCount) {}

QString QuestionDocument::RecordingPath(int slot) const
{
    return GameFolder + RecordingName(slot);
}

Result QuestionDocument::save(const QString& folder) const
{
    // HasAnswers() is false for game 4; load passes the same flag, so both sides agree on the set
    // of files.
    return WriteQuestionSlots(QuestionSlots, WithSlash(folder), HasAnswers());
}

Result QuestionDocument::load(const QString& folder)
{
    return ReadQuestionSlots(&QuestionSlots, WithSlash(folder), HasAnswers());
}

QString PassageDocument::BgPath() const
{
    return BgPathIn(GameFolder);
}

Result PassageDocument::save(const QString& folder) const
{
    return writeText(Passage, WithSlash(folder) + u"Text"_s);
}

QString PassageDocument::TooLongReason(qint64 size)
{
    // The first arg() fills %1 with the size, the second %2 with the limit, 131072.
    return u"文章檔有 %1 位元組，遠超遊戲一頁可以顯示的長度（最多 %2 位元組）。"_s.arg(size).arg(kMaxPassageBytes);
}

Result PassageDocument::load(const QString& folder)
{
    const QString file = WithSlash(folder) + u"Text"_s;
    // A project saved before any passage was typed has no file: the passage stays empty. Anything
    // else in its place (a folder) is damage, and the read says so.
    if (!QFileInfo::exists(file))
        return Result::success();
    // The game shows one screen of text; a passage thousands of screens long is no teacher's work and
    // would hold the window for ever, so it is refused before it is read.
    if (const qint64 size = QFileInfo(file).size(); size > kMaxPassageBytes)
        return Result::failure(TooLongReason(size));
    // A file of exactly the limit still gets here; only a larger one is refused.
    QString text;
    if (Result r = readText(&text, file); !r)
        return r;
    Passage = text;
    return Result::success();
}
