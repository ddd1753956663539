#pragma once
#include "core/result.h"
#include "progress/roundrecord.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One point of a game's chart: when a round was played, its accuracy and speed.
struct RoundPoint
{
    QDateTime playedAt;
    double accuracy = 0;
    double speed = 0;
    bool finished = true;
};

// What the progress window shows of one game.
struct GameProgress
{
    int game = 0;
    int rounds = 0;
    // Oldest first, at most the last ChartRounds rounds.
    QList<RoundPoint> recent;
    // The best finished round (accuracy, then speed) and the last round; rounds == 0 leaves them empty.
    RoundPoint best;
    RoundPoint last;
    bool hasBest = false;
    // The items missed most often and (games 1-3) the keys typed wrong most often, most first.
    QList<QPair<QString, int>> missed;
    QList<QPair<QString, int>> keys;
};

struct ProgressHistory
{
    QList<GameProgress> games; // games 1..5, in order
};

// The learner's history in one SQLite file: rounds, their answers, the keys typed wrong, and the review
// boxes of the items missed in games 2 and 3. Every round is written in one transaction, so a round is
// kept whole or not at all. A damaged or locked file fails with its reason and leaves the file as it is.
class ProgressStore
{
public:
    static constexpr int ChartRounds = 30;
    static constexpr int TopItems = 10;

    explicit ProgressStore(const QString& path);
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // "progress.sqlite" in the user's data folder (AppDataLocation).
    static QString DefaultPath();
    QString path() const { return m_path; }

    // Opens the file (made with its tables when missing). Called by the others when needed.
    Result open();

    // Keeps a round with its answers and moves the missed items of games 2 and 3 through their review
    // boxes (as of the round's day).
    Result recordRound(const RoundRecord& round);

    Result readProgress(const QString& learner, ProgressHistory& history);
    // Every round with its answers, every learner, oldest first (for the CSV files).
    Result readRounds(QList<RoundRecord>& rounds);
    // The items of a game due for review on a day, earliest due first.
    Result dueItems(const QString& learner, int game, const QDate& day, QStringList& items);

    // The learner last said to be playing ("" for the account itself).
    Result readLearner(QString& learner);
    Result writeLearner(const QString& learner);

private:
    Result fail(const QString& what, const QString& detail);

    QString m_path;
    QString m_connection;
    bool m_open = false;
};
