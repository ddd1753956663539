// Reads the history the progress window shows (10,000 game-2 rounds of 20 questions) through
// ProgressStore::readProgress, each time on a fresh connection, against plain SQL queries that read the
// same rounds and answers straight from the tables on a fresh connection. Prints the medians and the ratio.
#include "benchreport.h"
#include "progress/progressstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace {
// Fills a history file with rounds computed from their index, then times three ways of reading it
// and compares the medians. Each run does the three readings one after another, so a change in the
// machine's load tends to touch all of them alike. Every reading opens and closes its own
// connection inside the timed span. Only the readProgress median is held to a limit; the other two
// are printed for comparison. Rounds must stay even, because main expects exactly half of them in
// one game's history.
constexpr int Rounds = 10000;
constexpr int Runs = 15;

// Uses no random numbers, so the same index and character list give the same answers on every
// fill.
RoundRecord MakeRound(int i, const QStringList& chars)
{
    RoundRecord r;
    // Rounds start half an hour apart, so 10,000 of them spread over about 208 days.
    r.playedAt = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 1800);
    // Even indexes become game 2 and odd ones game 3, 5,000 rounds each.
    r.game = 2 + i % 2;
    r.voice = QStringLiteral("CANT");
    r.questions = 20;
    for (int q = 0; q < 20; ++q) {
        AnswerRecord a;
        a.asked = chars.at((i * 7 + q * 13) % chars.size());
        a.expected = QStringLiteral("hqi|hqo");
        a.timeMs = 800 + (i * q) % 5000;
        // The test for 9 comes first, so a sum divisible by both 9 and 5, such as 0 or 45, counts
        // as missed. In round 0 questions 0, 9 and 18 are missed, 5, 10 and 15 corrected and the
        // other 14 right, an accuracy of 70.
        if ((i + q) % 9 == 0) {
            a.result = AnswerResult::Missed;
            ++r.missed;
        } else if ((i + q) % 5 == 0) {
            // Only corrected answers get a failed try, which is what the last query of PlainRead
            // looks for.
            a.tries = {QStringLiteral("hqa")};
            a.typed = QStringLiteral("hqi");
            a.result = AnswerResult::Corrected;
            ++r.wrong;
        } else {
            a.typed = QStringLiteral("hqi");
            a.result = AnswerResult::Right;
            ++r.right;
        }
        r.answers.append(a);
    }
    r.accuracy = 100.0 * r.right / (r.right + r.wrong + r.missed);
    r.speed = 20 + i % 40;
    r.timeMs = 60000;
    return r;
}

// Sorts its own copy, so the caller's times keep their order. The list must not be empty; with 15
// runs the eighth smallest is returned.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The plain form: every round of the learner with its chart values, and the missed items and mistyped
// keys counted from the answers themselves.
qint64 PlainRead(const QString& path, int run)
{
    // A name for each run keeps Qt from handing back or replacing an earlier connection.
    const QString name = QStringLiteral("plain%1").arg(run);
    qint64 rows = 0;
    {
        // The connection and the query live in this inner block because both must be gone before
        // removeDatabase is called on their name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // Rows are only walked once, so the driver need not keep those already passed; this has to
        // be set before the query is executed.
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral("SELECT game, played_at, accuracy, speed, finished FROM rounds WHERE learner = ?"
                           " ORDER BY game, played_at"));
        q.addBindValue(QStringLiteral(""));
        q.exec();
        while (q.next()) {
            rows += q.value(0).toInt() > 0;
            // The values are converted and dropped, so that the cost of fetching each column is
            // part of the time.
            q.value(1).toString();
            q.value(2).toDouble();
            q.value(3).toDouble();
        }
        q.prepare(QStringLiteral(
            "SELECT r.game, a.asked, COUNT(*) FROM answers a JOIN rounds r ON r.id = a.round_id"
            " WHERE r.learner = ? AND a.result NOT IN ('right', 'skipped')"
            " GROUP BY r.game, a.asked"));
        q.addBindValue(QStringLiteral(""));
        q.exec();
        while (q.next())
            ++rows;
        q.prepare(QStringLiteral(
            "SELECT r.game, a.tries, a.expected FROM answers a JOIN rounds r ON r.id = a.round_id"
            " WHERE r.learner = ? AND a.tries <> ''"));
        q.addBindValue(QStringLiteral(""));
        q.exec();
        while (q.next())
            ++rows;
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // A history file given on the command line is filled once and read again by later runs.
    QTemporaryDir dir;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("progress.sqlite"));
    // Splitting at an empty separator cuts between all characters, and SkipEmptyParts drops the
    // empty pieces at both ends.
    const QStringList chars =
        QStringLiteral("的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會自著去之"
                       "過家學對可她裏後小麼心多天而能好都然沒日於起還發成事只作當想看文無開手十用主行方又如"
                       "前所本見經頭面公同三已老從動兩長")
            .split(QString(), Qt::SkipEmptyParts);

    QElapsedTimer fill;
    fill.start();
    // An existing file is read as it is; one with another number of rounds is caught by the checks
    // in the timing loop.
    if (!QFileInfo::exists(path)) {
        ProgressStore store(path);
        for (int i = 0; i < Rounds; ++i) {
            if (Result r = store.recordRound(MakeRound(i, chars)); !r) {
                out << "cannot fill: " << r.error << Qt::endl;
                return 1;
            }
        }
    }
    out << "history of " << Rounds << " rounds (" << Rounds * 20 << " answers) ready in " << fill.elapsed() << " ms, "
        << QFileInfo(path).size() / 1024 << " KiB" << Qt::endl;

    std::vector<double> ours, plain, csv;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        {
            ProgressStore store(path);
            ProgressHistory history;
            // The count guards against timing a read that found too little. A failed read ends the
            // test before games is indexed.
            if (!store.readProgress(QString(), history) || history.games.at(1).rounds != Rounds / 2)
                return 1;
        }
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        PlainRead(path, run);
        plain.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        {
            ProgressStore store(path);
            QList<RoundRecord> rounds;
            if (!store.readRounds(rounds) || rounds.size() != Rounds)
                return 1;
        }
        csv.push_back(t.nsecsElapsed() / 1e6);
    }
    const double a = Median(ours), b = Median(plain);
    out << "progress window read (readProgress): median " << QString::number(a, 'f', 2) << " ms" << Qt::endl;
    out << "plain SQL of the same rounds and answers: median " << QString::number(b, 'f', 2) << " ms"
        << Qt::endl;
    out << "ratio ours/plain: " << QString::number(a / b, 'f', 3) << Qt::endl;
    out << "every round with its answers (readRounds, for the CSV files): median "
        << QString::number(Median(csv), 'f', 1) << " ms" << Qt::endl;
    // The window's read has a limit of its own (200 ms); the plain reading is shown beside it.
    const bool met =
        ReportResult("progress: read the history", QStringLiteral("%1 ms").arg(a, 0, 'f', 2),
                     QStringLiteral("200 ms (limit; plain SQL %1 ms)").arg(b, 0, 'f', 2), a / 200, 1.0);
    // A missed limit gives 2, while 1 means that filling or reading the history failed.
    return met ? 0 : 2;
}
