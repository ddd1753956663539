/*
 * Checks the history kept in an SQLite file by writing rounds through one store and reading them
 * back as progress, raw rounds and due items. A builder makes rounds of the same twenty characters
 * with chosen misses and slips, so the expected counts and dates follow from its arguments. The
 * tests share one temporary folder but use a file name of their own, which keeps their histories
 * apart. The last test spoils the file beforehand and checks that the store refuses with a reason
 * and leaves the file alone.
 */
#include "progress/progressstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using SpoilFunction = std::function<std::function<void()>(const QString&)>;
// A SpoilFunction takes the path, makes the file there unusable and returns the function that
// undoes it, or an empty one where nothing can be undone.
Q_DECLARE_METATYPE(SpoilFunction)

// Fails with the reason the store gives.
#define VERIFY_OK(expression)                                                                                \
    do {                                                                                                     \
        const Result result_ = (expression);                                                                 \
        QVERIFY2(result_.ok, qPrintable(result_.error));                                                     \
    } while (false)

class tst_progressstore : public QObject
{
    Q_OBJECT
private slots:
    void keepsRoundWithAnswers();
    void keepsMovieReport();
    void learnersKeptApart();
    void bestAndLast();
    void reviewThroughRounds();
    void unusableFile_data();
    void unusableFile();

private:
    // Shared by the tests of this class; a new test needs a file name not used by another, or it
    // would find that test's rounds.
    QTemporaryDir m_dir;
};

namespace {
// A fixed time, and the due dates below are counted from it, so the results do not depend on the
// day the tests run.
const QDateTime Morning(QDate(2026, 3, 2), QTime(9, 0));

// A game-2 round of 20 characters: those in `missed` run out of time; with slip, "三" gets two wrong tries
// before its right code.
RoundRecord Round(const QDateTime& when, const QStringList& missed = {}, const QString& learner = {},
                  double accuracy = 80, bool slip = true)
{
    // Splitting at the empty string gives the single characters plus an empty piece at both ends,
    // which SkipEmptyParts drops. The position in this list is also the index of the answer in the
    // round.
    static const QStringList chars =
        QStringLiteral("一二三四五六七八九十上下左右大小人口手日").split(QString(), Qt::SkipEmptyParts);
    RoundRecord r;
    r.learner = learner;
    r.playedAt = when;
    r.game = 2;
    r.voice = QStringLiteral("MAND");
    r.questions = 20;
    r.accuracy = accuracy;
    r.speed = 30;
    r.timeMs = 60000;
    for (const QString& c : chars) {
        AnswerRecord a;
        a.asked = c;
        a.expected = QStringLiteral("m|mm");
        a.timeMs = 1500;
        // A miss goes before the slip: if 三 is in `missed`, it is kept as missed and without
        // tries.
        if (missed.contains(c)) {
            a.result = AnswerResult::Missed;
            ++r.missed;
        } else if (slip && c == QStringLiteral("三")) {
            a.tries = {QStringLiteral("ma"), QStringLiteral("x")};
            a.typed = QStringLiteral("mmm");
            a.result = AnswerResult::Corrected;
            // A corrected item adds its two tries to wrong and nothing to right. With 九 and 口
            // missed and the slip on, the round has right 17, wrong 2 and missed 2.
            r.wrong += 2;
        } else {
            a.typed = QStringLiteral("m");
            a.result = AnswerResult::Right;
            ++r.right;
        }
        r.answers.append(a);
    }
    return r;
}
} // namespace

void tst_progressstore::keepsRoundWithAnswers()
{
    // The folders keeps/sub do not exist yet; the store has to create them before it can open its
    // file.
    ProgressStore store(m_dir.filePath(QStringLiteral("keeps/sub/progress.sqlite")));
    VERIFY_OK(store.recordRound(Round(Morning, {QStringLiteral("九"), QStringLiteral("口")})));
    VERIFY_OK(store.recordRound(Round(Morning.addSecs(600), {QStringLiteral("口")})));

    ProgressHistory history;
    VERIFY_OK(store.readProgress(QString(), history));
    // Games that were not played have an entry too, so the list can be read by game number less
    // one: game 2 is at index 1.
    QCOMPARE(history.games.size(), 5);
    const GameProgress& g = history.games.at(1);
    QCOMPARE(g.rounds, 2);
    QCOMPARE(g.recent.size(), 2);
    // The recent rounds run from the oldest to the newest.
    QCOMPARE(g.recent.at(0).playedAt, Morning);
    // Most missed first; equal counts in the items' order.
    const QList<QPair<QString, int>> missed{
        {QStringLiteral("三"), 2}, {QStringLiteral("口"), 2}, {QStringLiteral("九"), 1}};
    // 三 counts although it was put right, and once per round instead of once per try: two rounds
    // with two wrong tries each give 2. It stands before 口, also with 2, because it comes earlier
    // in the round.
    QCOMPARE(g.missed, missed);
    // "ma" for "m": no key wrong (a code too long); "x" for "m": m was the key to type.
    const QList<QPair<QString, int>> keys{{QStringLiteral("m"), 2}};
    // The "x" is typed once in each of the two rounds, which makes the count 2.
    QCOMPARE(g.keys, keys);
    QCOMPARE(history.games.at(2).rounds, 0);

    QList<RoundRecord> rounds;
    VERIFY_OK(store.readRounds(rounds));
    QCOMPARE(rounds.size(), 2);
    QCOMPARE(rounds.at(0).answers.size(), 20);
    QCOMPARE(rounds.at(0).voice, QStringLiteral("MAND"));
    // Index 2 is 三. Its tries come back as separate texts in the order they were typed.
    QCOMPARE(rounds.at(0).answers.at(2).tries, (QStringList{QStringLiteral("ma"), QStringLiteral("x")}));
    QCOMPARE(rounds.at(0).answers.at(8).result, AnswerResult::Missed);
}

void tst_progressstore::keepsMovieReport()
{
    // As the game movie hands a round over: a wrong try, a question that ran out of time, one not reached.
    const QString report = QStringLiteral(
        "{\"game\":2,\"finished\":false,\"questions\":3,\"right\":1,\"wrong\":1,\"missed\":1,\"accuracy\":33,"
        "\"speed\":41,\"timeMs\":12345.5,\"items\":["
        "{\"asked\":\"一\",\"answer\":\"m\",\"typed\":\"m\",\"tries\":[\"x\"],\"result\":\"corrected\",\"ms\":2300},"
        "{\"asked\":\"二\",\"answer\":\"mm\",\"typed\":\"\",\"tries\":[],\"result\":\"missed\",\"ms\":10000},"
        "{\"asked\":\"三\",\"answer\":\"mmm\",\"typed\":\"\",\"tries\":[],\"result\":\"skipped\",\"ms\":0}]}");
    RoundRecord round;
    QString reason;
    // The report carries no time of its own, so playedAt is set after parsing and before the round
    // is recorded.
    QVERIFY2(ParseRoundReport(report, round, reason), qPrintable(reason));
    round.playedAt = Morning;
    ProgressStore store(m_dir.filePath(QStringLiteral("report.sqlite")));
    VERIFY_OK(store.recordRound(round));
    QList<RoundRecord> rounds;
    VERIFY_OK(store.readRounds(rounds));
    QCOMPARE(rounds.size(), 1);
    QVERIFY(!rounds.at(0).finished);
    // The report gives 12345.5 milliseconds; the half is rounded up to a whole number.
    QCOMPARE(rounds.at(0).timeMs, 12346);
    QCOMPARE(rounds.at(0).answers.size(), 3);
    QCOMPARE(rounds.at(0).answers.at(0).tries, QStringList{QStringLiteral("x")});
    QCOMPARE(rounds.at(0).answers.at(2).result, AnswerResult::Skipped);
    QStringList due;
    VERIFY_OK(store.dueItems(QString(), 2, Morning.date(), due));
    // 一 was corrected and 二 ran out of time, so both are due on the day itself. 三 was not reached,
    // which says nothing about the learner, so it is left out.
    QCOMPARE(due, (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
}

void tst_progressstore::learnersKeptApart()
{
    const QString path = m_dir.filePath(QStringLiteral("apart.sqlite"));
    {
        // The inner block ends this store before the second one opens the same file, as when the
        // launcher is closed and started again.
        ProgressStore store(path);
        // The slip is off, so 三 does not get among the missed items and the first one is the
        // learner's own.
        VERIFY_OK(
            store.recordRound(Round(Morning, {QStringLiteral("一")}, QStringLiteral("3A 01"), 80, false)));
        VERIFY_OK(
            store.recordRound(Round(Morning, {QStringLiteral("二")}, QStringLiteral("3A 02"), 80, false)));
        VERIFY_OK(store.writeLearner(QStringLiteral("3A 02")));
    }
    // Another run of the launcher finds the same history and the learner last playing.
    ProgressStore store(path);
    QString learner;
    VERIFY_OK(store.readLearner(learner));
    QCOMPARE(learner, QStringLiteral("3A 02"));
    ProgressHistory history;
    VERIFY_OK(store.readProgress(learner, history));
    QCOMPARE(history.games.at(1).rounds, 1);
    QCOMPARE(history.games.at(1).missed.first().first, QStringLiteral("二"));
    // The empty name is a learner of its own, not the sum of all learners; no round was recorded
    // under it here.
    VERIFY_OK(store.readProgress(QString(), history));
    QCOMPARE(history.games.at(1).rounds, 0);
}

void tst_progressstore::bestAndLast()
{
    ProgressStore store(m_dir.filePath(QStringLiteral("best.sqlite")));
    VERIFY_OK(store.recordRound(Round(Morning, {}, {}, 70)));
    VERIFY_OK(store.recordRound(Round(Morning.addSecs(60), {}, {}, 95)));
    // This round has the highest accuracy of the three, so it would be the best if the finished
    // flag were not heeded.
    RoundRecord left = Round(Morning.addSecs(120), {}, {}, 100);
    left.finished = false;
    VERIFY_OK(store.recordRound(left));
    ProgressHistory history;
    VERIFY_OK(store.readProgress(QString(), history));
    const GameProgress& g = history.games.at(1);
    // A round left early is the last one, never the best.
    QVERIFY(g.hasBest);
    QCOMPARE(g.best.accuracy, 95.0);
    QCOMPARE(g.last.accuracy, 100.0);
    QVERIFY(!g.last.finished);
}

// Follows the two items that went wrong through later rounds. The day is passed to dueItems, so
// the test moves through the calendar without waiting or changing the clock.
void tst_progressstore::reviewThroughRounds()
{
    ProgressStore store(m_dir.filePath(QStringLiteral("review.sqlite")));
    const QDate day = Morning.date();
    VERIFY_OK(store.recordRound(Round(Morning, {QStringLiteral("九")})));
    // The slip is off here, so 三 is answered right as well and both items move on together.
    const auto right = [](const QDateTime& when) { return Round(when, {}, {}, 100, false); };
    QStringList due;
    VERIFY_OK(store.dueItems(QString(), 2, day, due));
    // 三 is due although it was corrected in the end. The items come in the order of the round.
    QCOMPARE(due, (QStringList{QStringLiteral("三"), QStringLiteral("九")}));
    // Right the same day: not due again until the next day, then after three more.
    VERIFY_OK(store.recordRound(right(Morning.addSecs(3600))));
    VERIFY_OK(store.dueItems(QString(), 2, day, due));
    QCOMPARE(due, QStringList());
    VERIFY_OK(store.dueItems(QString(), 2, day.addDays(1), due));
    QCOMPARE(due, (QStringList{QStringLiteral("三"), QStringLiteral("九")}));
    VERIFY_OK(store.recordRound(right(Morning.addDays(1))));
    // Right again on day 1, the items wait three more days: 1 + 3 = 4, so day 3 gives nothing and
    // day 4 gives both.
    VERIFY_OK(store.dueItems(QString(), 2, day.addDays(3), due));
    QCOMPARE(due, QStringList());
    VERIFY_OK(store.dueItems(QString(), 2, day.addDays(4), due));
    QCOMPARE(due.size(), 2);
    // Due items are kept by game: the rounds of game 2 make nothing due in game 3.
    VERIFY_OK(store.dueItems(QString(), 3, day.addDays(4), due));
    QCOMPARE(due, QStringList());
}

void tst_progressstore::unusableFile_data()
{
    QTest::addColumn<QString>("name");
    // Makes the file unusable; gives what undoes that (or nothing).
    QTest::addColumn<SpoilFunction>("spoil");
    QTest::addColumn<QString>("reason");

    using Spoil = SpoilFunction;
    // The same byte over and over lacks the header of an SQLite file, so SQLite itself gives the
    // reason expected here.
    QTest::newRow("damaged file") << QStringLiteral("damaged.sqlite") << Spoil([](const QString& path) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(4096, '\x5a'));
        return std::function<void()>();
    }) << QStringLiteral("not a database");
    QTest::newRow("file locked by another program")
        << QStringLiteral("locked.sqlite") << Spoil([](const QString& path) {
               {
                   // A store creates a proper database first, so the lock is the one thing wrong
                   // with the file. The block ends that store before the other connection takes
                   // the lock.
                   ProgressStore first(path);
                   first.open();
               }
               // The connection must outlive this function, since the lock ends with it. Copies of
               // the undo function share the one handle through the pointer, so clearing it there
               // leaves none behind.
               auto db = std::make_shared<QSqlDatabase>(
                   QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder")));
               db->setDatabaseName(path);
               db->open();
               // The transaction is left open on purpose; it holds the lock until the undo
               // function rolls it back.
               QSqlQuery(*db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
               return std::function<void()>([db] {
                   QSqlQuery(*db).exec(QStringLiteral("ROLLBACK"));
                   db->close();
                   *db = QSqlDatabase();
                   // The handle is emptied just before this, because Qt warns about a connection
                   // that is still in use when it is removed.
                   QSqlDatabase::removeDatabase(QStringLiteral("holder"));
               });
           })
        << QStringLiteral("locked");
    QTest::newRow("a folder where the file should be")
        << QStringLiteral("folder.sqlite") << Spoil([](const QString& path) {
               QDir().mkpath(path);
               return std::function<void()>();
           })
        << QStringLiteral("not a file");
}

// Runs one spoiled file through a refused write and a refused read, compares it with its bytes
// from before, and tries again where the damage can be undone.
void tst_progressstore::unusableFile()
{
    QFETCH(QString, name);
    QFETCH(SpoilFunction, spoil);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(name);
    std::function<void()> undo = spoil(path);
    QFile file(path);
    // Read after spoiling and before the store touches the file. For the folder there is nothing
    // to read and the bytes stay empty.
    const QByteArray before =
        QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();

    {
        ProgressStore store(path);
        const Result r = store.recordRound(Round(Morning, {QStringLiteral("九")}));
        QVERIFY(!r);
        // The message has to give both the cause and the file, so a user can tell what to look for
        // and where.
        QVERIFY2(r.error.contains(reason) && r.error.contains(name), qPrintable(r.error));
        ProgressHistory history;
        // Reading has to fail too; an empty history given as a success would look like a learner
        // who has not played yet.
        QVERIFY(!store.readProgress(QString(), history));
    }
    // The file is left as it was: nothing of the round, nothing overwritten.
    if (QFileInfo(path).isFile()) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
    } else {
        QVERIFY(QFileInfo(path).isDir());
    }

    // Just the locked file gives a way back; the other rows return an empty function, which tests
    // as false.
    if (undo) {
        undo();
        ProgressStore store(path);
        VERIFY_OK(store.recordRound(Round(Morning)));
        QList<RoundRecord> rounds;
        VERIFY_OK(store.readRounds(rounds));
        // One round, not two: the round refused while the file was locked was not written later.
        QCOMPARE(rounds.size(), 1);
    }
}

QTEST_GUILESS_MAIN(tst_progressstore)
#include "tst_progressstore.moc"
