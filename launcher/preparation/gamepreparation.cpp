/*
 * Turns the installed game data into one playable folder. PrepareGame checks the game number and
 * the scratch folder, picks a free folder name, loads the question list for games 2 to 5 and hands
 * over to a Build method, which creates the folder, copies the fixed files and lets a Write method
 * draw the questions and write typing.xml. Music, scheme and practice items are read from members
 * along the way, so they must be set before PrepareGame. DbKind, CodeDb and m_withMusic carry what
 * one step found to the later ones. A failing step returns false and leaves its reason in the
 * result.
 */
#include "preparation/gamepreparation.h"

#include "core/gamefolders.h"
#include "core/modfso.h"
#include "core/regularfile.h"
#include "core/strokepartkey.h"
#include "core/textfile.h"
#include "core/typingxml.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "preparation/questionsource.h"
#include "preparation/scratchfolder.h"
#include "progress/reviewschedule.h"

#include <QHash>

namespace {

constexpr int QuestionsPerGame = 20;
// As many characters of joined codes as the editor's answer boxes hold: characters, phrases.
constexpr int CharAnswerLength = 39;
constexpr int PhraseAnswerLength = 55;

QString GameDataFolder(int game)
{
    return QStringLiteral("data/game%1/").arg(game);
}

QString QuestionFile(int game)
{
    return QStringLiteral("data/GameData/game%1.txt").arg(game);
}

QString CannotFindData(int game)
{
    return QStringLiteral("Cannot find game%1 data.").arg(game);
}

const QString Game5Folder = QStringLiteral("data/GameData/game5/");

// The voice as the game data file names it, for the start screen.
QString VoiceKey(Voice voice)
{
    switch (voice) {
    case Voice::Cantonese:
        return QStringLiteral("cantonese");
    case Voice::Mandarin:
        return QStringLiteral("mandarin");
    case Voice::Mute:
        break;
    }
    return QStringLiteral("mute");
}

// An empty result means that no prompts are to be copied; WriteGame2Or3Xml tests for it.
QString VoiceFolder(int game, Voice voice)
{
    switch (voice) {
    case Voice::Cantonese:
        return QStringLiteral("data/GameData/game%1_cant/").arg(game);
    case Voice::Mandarin:
        return QStringLiteral("data/GameData/game%1_mand/").arg(game);
    case Voice::Mute:
        break;
    }
    return QString();
}

// The question file's entries, parsed again only when its bytes changed: the launcher prepares game
// after game from the same few files, and reading them costs far less than taking them apart.
QuestionEntries ReadQuestionFileOnce(const QString& path, bool promptNames)
{
    struct Parsed
    {
        QByteArray bytes;
        QuestionEntries entries;
    };
    // Static, so the parsed entries outlive each GamePreparation and serve the next game. The flag
    // is part of the key, so entries parsed with prompt names are not handed out to a call that
    // wants none.
    static QHash<QString, Parsed> known;
    const QString key = path + (promptNames ? QStringLiteral("|prompts") : QString());
    const FileReadResult read = ReadRegularFile(path, MaxQuestionFileBytes);
    if (!read.ok) {
        known.remove(key);
        QuestionEntries failed;
        failed.reason = read.error;
        return failed;
    }
    const auto it = known.constFind(key);
    // The file is read on every call and compared byte for byte, so an edited question file takes
    // effect in the next game without a restart.
    if (it != known.cend() && it->bytes == read.bytes)
        return it->entries;
    QuestionEntries parsed;
    QString text;
    if (!DecodeUtf8Text(read.bytes, path, text, parsed.reason)) {
        known.remove(key);
        return parsed;
    }
    parsed = QuestionEntriesOf(text, promptNames);
    // A parse that failed is kept too: the same bytes would only fail again with the same reason.
    known.insert(key, Parsed{read.bytes, parsed});
    return parsed;
}

} // namespace

// Both folders get their closing slash here, because the methods below join paths by plain
// concatenation.
GamePreparation::GamePreparation(const QString& appFolder, const QString& scratchFolder, std::uint64_t seed,
                                 PreparationHooks hooks)
    : m_appFolder(WithSlash(appFolder)), m_scratchFolder(WithSlash(scratchFolder)), m_random(seed),
      m_hooks(std::move(hooks))
{}

GamePreparation::~GamePreparation() = default;

void GamePreparation::Message(MessageIcon icon, const QString& text, const QString& reason)
{
    // Either hook may be left empty; calling an empty std::function would throw.
    if (m_hooks.message)
        m_hooks.message(icon, text, reason);
}

void GamePreparation::SetProgress(int value, int maximum)
{
    m_value = value;
    m_maximum = maximum;
    if (m_hooks.progress)
        m_hooks.progress(m_value, m_maximum);
}

// Adds one step without a check against the maximum. The totals given at the start of each Build
// method must therefore match the steps taken on the way.
void GamePreparation::StepProgress()
{
    SetProgress(m_value + 1, m_maximum);
}

// The list array has six places so that the game number itself is the index; place 0 stays unused.
// Other numbers give an empty list, where at() would throw.
QStringList GamePreparation::QuestionList(int game) const
{
    return game >= 1 && game <= 5 ? m_lists.at(size_t(game)) : QStringList();
}

PreparationResult GamePreparation::PrepareGame(int game, Voice voice)
{
    PreparationResult result;
    if (game < 1 || game > 5) {
        result.error = QStringLiteral("沒有第 %1 個遊戲。").arg(game);
        return result;
    }
    // Both checks come before anything is written, so on these early returns gameFolder stays
    // empty.
    if (!ScratchFolderUsable(m_scratchFolder, result.error))
        return result;
    const QString G = FindFreeGameFolder(m_scratchFolder, QStringLiteral("game"));
    if (G.isEmpty()) {
        result.error = QStringLiteral("%1 裏的遊戲資料夾 game001 至 game999 都已用完，請重新啟動本程式以清空它。")
                            .arg(m_scratchFolder);
        return result;
    }
    bool ok = false;
    switch (game) {
    case 1:
        ok = BuildGame1(G, result.error);
        break;
    case 2:
    case 3:
        // The questions are loaded before the Build method creates G, so a missing question file
        // leaves no new folder behind. Game 1 needs no such call: BuildGame1 lists its pictures
        // itself.
        if (!LoadGameData(game, result.error))
            return result;
        // 1 stands for characters and 2 for phrases. It must be set before the build, where
        // OpenCodeDatabase picks the file by it and LookupCodes the table.
        DbKind = game == 2 ? 1 : 2;
        ok = BuildGame2Or3(game, G, voice, result.error);
        break;
    default:
        if (!LoadGameData(game, result.error))
            return result;
        ok = BuildGame4Or5(game, G, result.error);
        break;
    }
    // Set after a failed build as well, so the caller can tell which folder may be half filled; ok
    // and moviePath are set only after success.
    result.gameFolder = G;
    if (ok) {
        result.ok = true;
        result.moviePath = G + QStringLiteral("start.swf");
    }
    return result;
}

bool GamePreparation::LoadGameData(int game, QString& reason)
{
    if (game >= 2 && game <= 4) {
        const QString path = m_appFolder + QuestionFile(game);
        if (!FileExists_FSO(path)) {
            Message(MessageIcon::Error, CannotFindData(game));
            reason = QStringLiteral("找不到 %1。").arg(path);
            return false;
        }
        // Prompt names are asked for in games 2 and 3, which can have spoken prompts, but not in
        // game 4.
        const QuestionEntries read = ReadQuestionFileOnce(path, game != 4);
        if (!read.ok) {
            Message(MessageIcon::Error, CannotFindData(game), read.reason);
            reason = read.reason;
            return false;
        }
        m_lists[size_t(game)] = read.entries;
        return true;
    }
    if (game == 5) {
        const QString folder = m_appFolder + Game5Folder;
        const int n = FolderExists_FSO(folder) ? CountFiles_FSO(folder, QStringLiteral("txt")) : 0;
        if (n == 0) {
            Message(MessageIcon::Error, CannotFindData(5));
            reason = QStringLiteral("%1 裏沒有文章（*.txt）。").arg(folder);
            return false;
        }
        QStringList list;
        // The entries are positions, not names: three passages give "1", "2" and "3".
        // WriteGame5Xml turns the drawn one into a file name.
        for (int i = 1; i <= n; ++i)
            list << QString::number(i);
        m_lists[5] = list;
        return true;
    }
    reason = QStringLiteral("第 %1 個遊戲沒有題目檔。").arg(game);
    return false;
}

// Fills G, which must already exist, and takes two progress steps. It also settles m_withMusic, so
// it has to run before the Write methods, which put that value into typing.xml.
bool GamePreparation::CopyGameFiles(int game, const QString& G, QString& reason)
{
    const QString source = m_appFolder + GameDataFolder(game);
    if (!CopyFolder_FSO(source + QStringLiteral("data"), G + QStringLiteral("data"))) {
        reason = QStringLiteral("無法把 %1data 複製到 %2data。").arg(source, G);
        return false;
    }
    StepProgress();
    const QString tune = m_appFolder + QStringLiteral("data/GameData/bgm.mp3");
    // A tune that is not installed just means a game without music, while a tune that is there but
    // cannot be copied fails the preparation.
    m_withMusic = m_music && FileExists_FSO(tune);
    if (m_withMusic && !CopyFile_FSO(tune, G + QStringLiteral("data/bgm.mp3"))) {
        reason = QStringLiteral("無法把 %1 複製到 %2data/bgm.mp3。").arg(tune, G);
        return false;
    }
    if (game == 2 || game == 3) {
        // The prompts go into data/content/ even when the fixed data folder has none.
        const QString content = G + QStringLiteral("data/content/");
        if (!FolderExists_FSO(content))
            CreateFolder_FSO(content);
    }
    // For game 2 this is typing02.swf. The copy is named start.swf in every game, which lets
    // PrepareGame build moviePath without knowing the game.
    const QString movie = source + QStringLiteral("typing0%1.swf").arg(game);
    if (!CopyFile_FSO(movie, G + QStringLiteral("start.swf"))) {
        reason = QStringLiteral("無法把 %1 複製到 %2start.swf。").arg(movie, G);
        return false;
    }
    StepProgress();
    return true;
}

bool GamePreparation::BuildGame1(const QString& G, QString& reason)
{
    const QString content = m_appFolder + GameDataFolder(1) + QStringLiteral("data/content/");
    const int n = CountFiles_FSO(content, QString());
    // The total covers n pictures listed, 1 folder, 2 copying steps and 20 questions, with one
    // left for the end. With 30 pictures that is 53 steps of 54, and the last SetProgress fills
    // the bar.
    SetProgress(0, n + 24);
    if (n < QuestionsPerGame) {
        Message(MessageIcon::Error, QStringLiteral("Error loading game1 data."));
        reason =
            QStringLiteral("%1 holds %2 pictures; %3 are needed.").arg(content).arg(n).arg(QuestionsPerGame);
        return false;
    }
    QStringList list;
    for (int i = 1; i <= n; ++i) {
        // GetNthFile_FSO counts from 1, hence the loop from 1 to n.
        list << GetNthFile_FSO(content, QString(), i);
        StepProgress();
    }
    m_lists[1] = list;
    if (!CreateFolder_FSO(G)) {
        reason = QStringLiteral("無法建立資料夾 %1。").arg(G);
        return false;
    }
    StepProgress();
    if (!CopyGameFiles(1, G, reason))
        return false;
    const bool ok = WriteGame1Xml(G + QStringLiteral("data/"), reason);
    SetProgress(m_maximum, m_maximum);
    return ok;
}

bool GamePreparation::BuildGame2Or3(int game, const QString& G, Voice voice, QString& reason)
{
    // The steps are 1 for the folder, 1 for the database, 2 for copying, 1 for the draw and 20 for
    // the questions: 25 of 26, and the final SetProgress closes the gap.
    SetProgress(0, 26);
    if (!CreateFolder_FSO(G)) {
        reason = QStringLiteral("無法建立資料夾 %1。").arg(G);
        return false;
    }
    StepProgress();
    // The database must be open before the questions are written, as LookupCodes gives empty codes
    // without one. Opening it ahead of the copying also lets a missing database fail early.
    if (!OpenCodeDatabase(reason))
        return false;
    StepProgress();
    if (!CopyGameFiles(game, G, reason))
        return false;
    const bool ok = WriteGame2Or3Xml(game, G + QStringLiteral("data/"), voice, reason);
    SetProgress(m_maximum, m_maximum);
    return ok;
}

bool GamePreparation::BuildGame4Or5(int game, const QString& G, QString& reason)
{
    // Game 4 takes 1 + 2 + 20 = 23 of 24 steps; game 5 draws one passage and takes 1 + 2 + 5 = 8
    // of 9. The last SetProgress completes either bar.
    SetProgress(0, game == 4 ? 24 : 9);
    if (!CreateFolder_FSO(G)) {
        reason = QStringLiteral("無法建立資料夾 %1。").arg(G);
        return false;
    }
    StepProgress();
    if (!CopyGameFiles(game, G, reason))
        return false;
    const QString D = G + QStringLiteral("data/");
    const bool ok = game == 4 ? WriteGame4Xml(D, reason) : WriteGame5Xml(D, reason);
    SetProgress(m_maximum, m_maximum);
    return ok;
}

// The Write methods of games 1 to 4 take entries 0 to 19 without a bounds check, so this must
// succeed before they draw.
bool GamePreparation::EnoughQuestions(int game, QString& reason) const
{
    const qsizetype n = m_lists.at(size_t(game)).size();
    if (n >= QuestionsPerGame)
        return true;
    reason = game == 1 ? QStringLiteral("遊戲一只有 %1 張筆形圖片，需要 %2 張。").arg(n).arg(QuestionsPerGame)
                       : QStringLiteral("%1 只有 %2 條可用的題目，需要 %3 條。")
                             .arg(m_appFolder + QuestionFile(game))
                             .arg(n)
                             .arg(QuestionsPerGame);
    return false;
}

bool GamePreparation::WriteXml(const QString& D, const QString& text, QString& reason)
{
    // A prepared folder is rebuilt for every game and emptied at the next start: no wait for the disk.
    return WriteTextFile(text, D + QStringLiteral("typing.xml"), QStringLiteral("W"), QStringLiteral("UTF-8"),
                         reason, TextFileUse::Scratch);
}

bool GamePreparation::WriteGame1Xml(const QString& D, QString& reason)
{
    if (!EnoughQuestions(1, reason))
        return false;
    QStringList& list = m_lists[1];
    // Shuffling the whole list and taking its first 20 entries draws at random without using an
    // entry twice.
    ShuffleList(list, m_random);
    QList<TypingXml::Question> questions;
    for (int i = 0; i < QuestionsPerGame; ++i) {
        const QString& Q = list.at(i);
        // The picture's file name serves twice: as the path the movie loads from content/ and as
        // the source of the expected key.
        questions.append({3, QStringLiteral("content/") + Q, StrokePartKey(Q), std::nullopt});
        StepProgress();
    }
    return WriteXml(D, TypingXml::QuestionList(TypingXml::Writer::Launcher, 1, m_withMusic, questions), reason);
}

bool GamePreparation::WriteGame2Or3Xml(int game, const QString& D, Voice voice, QString& reason)
{
    if (!EnoughQuestions(game, reason))
        return false;
    QStringList& list = m_lists[size_t(game)];
    if (m_practice)
        list = PracticeEntries(*m_practice, list, QuestionsPerGame,
                               [this](int n) { return qMin(n - 1, int(m_random.Next() * n)); });
    else
        ShuffleList(list, m_random);
    StepProgress();
    const QString V = VoiceFolder(game, voice);
    QList<TypingXml::Question> questions;
    for (int i = 0; i < QuestionsPerGame; ++i) {
        const QString F1 = EntryPrompt(list.at(i));
        const QString F2 = EntryText(list.at(i));
        QString A;
        // A practice item no longer in the question file has no prompt.
        if (!V.isEmpty() && !F1.isEmpty()) {
            // For game 2 in Cantonese, a prompt named ab is copied from
            // data/GameData/game2_cant/ab.mp3 to content/ab.mp3 in the game's data folder. With
            // the voice off A stays empty, and nothing is copied.
            A = F1 + QStringLiteral(".mp3");
            const QString source = m_appFolder + V + A;
            // A prompt that cannot be copied is reported but does not end the preparation; the
            // question still names the file.
            if (!CopyFile_FSO(source, D + QStringLiteral("content/") + A))
                Message(MessageIcon::Error,
                        QStringLiteral("File: ") + source + QStringLiteral(" not found."));
        }
        questions.append({game == 2 ? 10 : 15, F2, LookupCodes(F2), QStringLiteral("content/") + A});
        StepProgress();
    }
    return WriteXml(
        D,
        TypingXml::QuestionList(TypingXml::Writer::Launcher, game, m_withMusic, questions, m_scheme,
                                VoiceKey(voice)),
        reason);
}

bool GamePreparation::WriteGame4Xml(const QString& D, QString& reason)
{
    if (!EnoughQuestions(4, reason))
        return false;
    QStringList& list = m_lists[4];
    ShuffleList(list, m_random);
    QList<TypingXml::Question> questions;
    for (int i = 0; i < QuestionsPerGame; ++i) {
        // Only the text is filled in. Game 4 asks for no codes, so its build never opens the code
        // database.
        questions.append({120, EntryText(list.at(i)), std::nullopt, std::nullopt});
        StepProgress();
    }
    return WriteXml(D, TypingXml::QuestionList(TypingXml::Writer::Launcher, 4, m_withMusic, questions), reason);
}

bool GamePreparation::WriteGame5Xml(const QString& D, QString& reason)
{
    const QString folder = m_appFolder + Game5Folder;
    const int n = CountFiles_FSO(folder, QStringLiteral("txt"));
    StepProgress();
    if (n == 0) {
        reason = QStringLiteral("%1 裏沒有文章（*.txt）。").arg(folder);
        return false;
    }
    StepProgress();
    QStringList& list = m_lists[5];
    ShuffleList(list, m_random);
    StepProgress();
    // The first entry after the shuffle is the draw. If it is "3", the third .txt file of the
    // folder becomes the passage.
    const int k = list.isEmpty() ? 0 : list.first().toInt();
    const QString name = GetNthFile_FSO(folder, QStringLiteral("txt"), k);
    StepProgress();
    QString text;
    if (!name.isEmpty() && !ReadUtf8Text(folder + name, text, reason)) {
        Message(MessageIcon::Error, CannotFindData(5), reason);
        return false;
    }
    StepProgress();
    return WriteXml(
        D, TypingXml::Passage(TypingXml::Writer::Launcher, QStringLiteral("Bg.png"), m_withMusic, text.trimmed()),
        reason);
}

// Depends on DbKind and m_scheme. Characters use lum_char.db under either scheme; phrases use
// lum_phrase.db for Cangjie but lum_char.db for Quick.
bool GamePreparation::OpenCodeDatabase(QString& reason)
{
    QString file;
    // Quick codes of characters and phrases alike come from the characters' Cangjie codes.
    if (DbKind == 1 || (DbKind == 2 && m_scheme == InputScheme::Quick)) {
        file = QStringLiteral("data/lum_char.db");
    } else if (DbKind == 2) {
        file = QStringLiteral("data/lum_phrase.db");
    } else {
        CodeDb.reset();
        reason = QStringLiteral("這個遊戲沒有倉頡碼資料庫。");
        return false;
    }
    const QString path = m_appFolder + file;
    if (!FileExists_FSO(path)) {
        Message(MessageIcon::Error, QStringLiteral("File ") + path + QStringLiteral(" not found."));
        reason = QStringLiteral("找不到 %1。").arg(path);
        return false;
    }
    CodeDb = SharedCodeDatabase(path);
    if (!CodeDb) {
        reason = QStringLiteral("無法開啟倉頡碼資料庫 %1。").arg(path);
        return false;
    }
    return true;
}

// Gives an empty string while no database is open. The scheme must be the one OpenCodeDatabase
// saw, because the table searched here has to belong to the file opened there.
QString GamePreparation::LookupCodes(const QString& text)
{
    if (!CodeDb)
        return QString();
    // Quick codes are joined up to a length limit, 39 for characters and 55 for phrases; the
    // Cangjie lookup below is given no limit.
    if (m_scheme == InputScheme::Quick)
        return LookupQuickCodes(*CodeDb, text, QStringLiteral("|"),
                                DbKind == 1 ? CharAnswerLength : PhraseAnswerLength)
            .codes;
    const QString table = DbKind == 1 ? QStringLiteral("Char") : QStringLiteral("Phrase");
    return LookupCodeText(*CodeDb, table, text, QStringLiteral("|"));
}
