#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// How a question of a round ended.
enum class AnswerResult
{
    Right,     // right at the first try
    Corrected, // right after wrong tries
    Wrong,     // handed in wrong (sentences, passages)
    Missed,    // the time ran out
    Skipped    // not reached: the round was left early
};

QString AnswerResultName(AnswerResult result);
AnswerResult AnswerResultFromName(const QString& name);

// One question of a round: what was asked, the accepted answers ("|" between them; games 1-3), what
// the learner typed (wrong tries first, then the last text), how it ended and how long it took.
struct AnswerRecord
{
    QString asked;
    QString expected;
    QStringList tries;
    QString typed;
    AnswerResult result = AnswerResult::Skipped;
    qint64 timeMs = 0;

    bool right() const { return result == AnswerResult::Right; }
};

// One finished round, or one left early (finished false).
struct RoundRecord
{
    qint64 id = 0;
    QString learner;
    QDateTime playedAt;
    int game = 0;
    QString voice; // "CANT", "MAND" or "" (mute, and games 1, 4, 5)
    bool finished = true;
    int questions = 0;
    int right = 0;
    int wrong = 0;
    int missed = 0;
    double accuracy = 0;
    double speed = 0;
    qint64 timeMs = 0;
    QList<AnswerRecord> answers;
};

// Reads the round a game movie hands over when its result screen appears (a JSON object). Unknown
// fields are ignored; a text that is not such an object, or a game outside 1..5, fails with the reason.
bool ParseRoundReport(const QString& json, RoundRecord& round, QString& reason);

// The keys the learner should have typed where a wrong try went another way: per try, the first key
// that differs from the accepted answer it shares the longest beginning with.
QStringList MistypedKeys(const AnswerRecord& answer);

// Speed unit of a game: keys a minute (games 1-3) or characters a minute (games 4, 5).
QString SpeedUnit(int game);
