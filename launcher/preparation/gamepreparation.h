#pragma once
#include "core/inputscheme.h"
#include "core/result.h"
#include "preparation/shufflelist.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class clsSqlDb;

// The voice of the spoken prompts of games 2 and 3.
enum class Voice
{
    Mute,
    Cantonese,
    Mandarin
};

enum class MessageIcon
{
    Error,
    Warning
};

// What the preparation asks of its window: message boxes, and the progress bar (each change is
// shown before the work goes on).
struct PreparationHooks
{
    // text is the message as the launcher words it; reason, when not empty, says why beneath it.
    std::function<void(MessageIcon icon, const QString& text, const QString& reason)> message;
    std::function<void(int value, int maximum)> progress;
};

// The outcome of one preparation: the game folder and its movie, or the reason it failed.
struct PreparationResult : Result
{
    PreparationResult() { ok = false; }
    QString gameFolder;
    QString moviePath;
};

// Builds a playable copy of a game in a fresh numbered folder of the scratch folder: the movie as
// "start.swf", the fixed data folder, the chosen voice's prompts and typing.xml with 20 questions
// drawn at random (game 5: one passage). Qt Core only; windows see it through the hooks.
class GamePreparation
{
public:
    GamePreparation(const QString& appFolder, const QString& scratchFolder, std::uint64_t seed,
                    PreparationHooks hooks);
    ~GamePreparation();

    PreparationResult PrepareGame(int game, Voice voice);
    // Makes the next game of game 2 or 3 a practice round: these missed items first, then new ones.
    void SetPracticeItems(const QStringList& dueItems) { m_practice = dueItems; }
    // With music on, each game gets the quiet background tune (data/GameData/bgm.mp3) when installed.
    void SetMusic(bool on) { m_music = on; }
    // The scheme whose codes games 2 and 3 ask for (Cangjie until set).
    void SetScheme(InputScheme scheme) { m_scheme = scheme; }

    // Fills the question list of game 2..5; false (after the message) when its source is missing.
    bool LoadGameData(int game, QString& reason);
    QStringList QuestionList(int game) const;

    // Every code of the text in the open database, joined by "|": Cangjie codes from the game's own
    // table, Quick codes from the characters' Cangjie codes.
    QString LookupCodes(const QString& text);

private:
    bool BuildGame1(const QString& G, QString& reason);
    bool BuildGame2Or3(int game, const QString& G, Voice voice, QString& reason);
    bool BuildGame4Or5(int game, const QString& G, QString& reason);
    bool CopyGameFiles(int game, const QString& G, QString& reason);
    bool WriteGame1Xml(const QString& D, QString& reason);
    bool WriteGame2Or3Xml(int game, const QString& D, Voice voice, QString& reason);
    bool WriteGame4Xml(const QString& D, QString& reason);
    bool WriteGame5Xml(const QString& D, QString& reason);
    bool WriteXml(const QString& D, const QString& text, QString& reason);
    bool OpenCodeDatabase(QString& reason);
    bool EnoughQuestions(int game, QString& reason) const;

    void Message(MessageIcon icon, const QString& text, const QString& reason = QString());
    void SetProgress(int value, int maximum);
    void StepProgress();

    QString m_appFolder;
    QString m_scratchFolder;
    RandomSource m_random;
    PreparationHooks m_hooks;
    std::array<QStringList, 6> m_lists;
    int DbKind = 0;
    // The program's one connection to the game's code database, keyed once.
    std::shared_ptr<clsSqlDb> CodeDb;
    int m_value = 0;
    int m_maximum = 0;
    std::optional<QStringList> m_practice;
    bool m_music = false;
    InputScheme m_scheme = InputScheme::Cangjie;
    // Whether the game being prepared has the tune in its data folder.
    bool m_withMusic = false;
};
