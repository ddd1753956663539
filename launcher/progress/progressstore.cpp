/*
 * Keeps the rounds of the learners in one SQLite file and answers from it what the charts, the
 * review and the export need. The methods that read or write call open() first, which makes the
 * tables in a new file and returns at once after it has succeeded. The counting happens on
 * writing: recordRound updates the miss counts, the key slips and the review boxes in the same
 * transaction as the answers. readProgress and dueItems then read those small tables and leave the
 * answers alone. Texts and times pass through the helpers at the top, so stored and searched
 * values have the same form.
 */
#include "progress/progressstore.h"

#include "progress/reviewschedule.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <optional>

namespace {
// Qt keeps database connections by name for the whole process, and adding a name again replaces
// the earlier connection. The counter gives each store its own name: "lumprogress0", then
// "lumprogress1".
QAtomicInt connectionCount;

// Version of the tables; a file of a newer version is left alone.
constexpr int SchemaVersion = 1;

// Run in this order by open(), since an index needs its table to exist. Times and days are TEXT,
// so sorting and comparing them relies on their ISO form.
const char16_t* const Schema[] = {
    u"CREATE TABLE IF NOT EXISTS rounds(id INTEGER PRIMARY KEY, learner TEXT NOT NULL, played_at TEXT NOT "
    u"NULL,"
    u" game INTEGER NOT NULL, voice TEXT NOT NULL, finished INTEGER NOT NULL, questions INTEGER NOT NULL,"
    u" right_count INTEGER NOT NULL, wrong_count INTEGER NOT NULL, missed_count INTEGER NOT NULL,"
    u" accuracy REAL NOT NULL, speed REAL NOT NULL, time_ms INTEGER NOT NULL)",
    u"CREATE INDEX IF NOT EXISTS rounds_by_learner ON rounds(learner, game, played_at)",
    u"CREATE TABLE IF NOT EXISTS answers(round_id INTEGER NOT NULL REFERENCES rounds(id), position INTEGER "
    u"NOT NULL,"
    u" asked TEXT NOT NULL, expected TEXT NOT NULL, tries TEXT NOT NULL, typed TEXT NOT NULL, result TEXT "
    u"NOT NULL,"
    u" time_ms INTEGER NOT NULL, PRIMARY KEY(round_id, position))",
    // Running counts, so the window reads a few rows however long the history grows.
    u"CREATE TABLE IF NOT EXISTS item_misses(learner TEXT NOT NULL, game INTEGER NOT NULL, item TEXT NOT "
    u"NULL,"
    u" misses INTEGER NOT NULL, PRIMARY KEY(learner, game, item))",
    u"CREATE TABLE IF NOT EXISTS key_slips(learner TEXT NOT NULL, game INTEGER NOT NULL, key TEXT NOT NULL,"
    u" slips INTEGER NOT NULL, PRIMARY KEY(learner, game, key))",
    u"CREATE TABLE IF NOT EXISTS review(learner TEXT NOT NULL, game INTEGER NOT NULL, item TEXT NOT NULL,"
    u" box INTEGER NOT NULL, due TEXT NOT NULL, PRIMARY KEY(learner, game, item))",
    u"CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

// UTC with milliseconds has a fixed width for ordinary years, so ORDER BY played_at on the text is
// also the order in time, whatever zone the computer was in. 10:00 at UTC+8 is stored as
// 02:00:00.000Z of the same day.
QString TimeText(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime TimeFrom(const QString& text)
{
    // The Z at the end of the stored text makes Qt read it as UTC; without it the time would be
    // taken as local and not be shifted back.
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.toLocalTime();
}

// Items that go back into review: everything not right at the first try, except what was never reached.
bool IsMiss(AnswerResult result)
{
    // An answer corrected on a later try counts as a miss too, so it raises the miss count and
    // sends the item back to box 0.
    return result != AnswerResult::Right && result != AnswerResult::Skipped;
}

// A text as SQL sees it: a null QString would bind as NULL, which equals nothing.
QString Bound(const QString& text)
{
    // The text columns are NOT NULL, so a NULL would also make the INSERT fail. A learner of "" is
    // a real value here and must match its own rows.
    return text.isNull() ? QStringLiteral("") : text;
}

// A tries list kept in one column: the codes have no spaces (letters only), the texts of games 4, 5 may.
QString JoinTries(const QStringList& tries)
{
    // readRounds splits at the same control character; change both together, or stored lists no
    // longer come apart.
    return tries.join(QChar(0x1F));
}
} // namespace

// Nothing on disk is touched here; the file is opened by the first method that needs it.
ProgressStore::ProgressStore(const QString& path)
    : m_path(path), m_connection(QStringLiteral("lumprogress%1").arg(connectionCount.fetchAndAddRelaxed(1)))
{}

// The handle used for close() is a temporary that is gone at the end of its statement. Qt wants no
// handle or query left on a connection when it is removed. The false keeps a closed database from
// being opened again just to close it.
ProgressStore::~ProgressStore()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString ProgressStore::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/progress.sqlite");
}

Result ProgressStore::fail(const QString& what, const QString& detail)
{
    // One arg() call with three texts fills the places in a single pass, so a "%1" inside the path
    // or the reason is not taken for a place to fill.
    return Result::failure(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(m_path), detail));
}

// May be called any number of times. m_open is set only at the very end, so after a failure the
// next call tries everything again, and the early returns after a successful db.open() close the
// database first.
Result ProgressStore::open()
{
    if (m_open)
        return Result::success();
    const QFileInfo info(m_path);
    // SQLite makes a missing file but not a missing folder. mkpath also succeeds when the folder
    // is already there.
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("Cannot make the folder of"), info.absolutePath());
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("Cannot open"), QStringLiteral("it is not a file"));

    // A failed earlier try leaves the connection registered, so it is taken up again instead of
    // being added a second time under the same name.
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid())
        return fail(QStringLiteral("Cannot open"),
                    QStringLiteral("the SQLite driver of Qt SQL is not installed"));
    db.setDatabaseName(m_path);
    // A file held by another program fails after a short wait instead of holding up the game.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=300"));
    if (!db.open())
        return fail(QStringLiteral("Cannot open"), db.lastError().text());

    QSqlQuery q(db);
    // user_version is a number SQLite keeps in the file's header; it is 0 in a new file, which
    // leads to the tables being made below. This is also the first real read, so a file that is
    // not a database shows itself here, not in db.open().
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        const QString why = q.lastError().text();
        db.close();
        return fail(QStringLiteral("Cannot read"), why);
    }
    const int version = q.value(0).toInt();
    // Ends the SELECT, so that no read is still active when the transaction begins.
    q.finish();
    // Checked before anything is written, so a file of version 2 is closed just as it was found.
    if (version > SchemaVersion) {
        db.close();
        return fail(QStringLiteral("Cannot use"),
                    QStringLiteral("it was written by a newer version of the program"));
    }
    if (version < SchemaVersion) {
        // Tables and version number are committed together. If one statement fails, the file still
        // says version 0 and the next open() starts over, with no table left half made.
        if (!db.transaction()) {
            const QString why = db.lastError().text();
            db.close();
            return fail(QStringLiteral("Cannot write"), why);
        }
        for (const char16_t* statement : Schema) {
            if (!q.exec(QString::fromUtf16(statement))) {
                const QString why = q.lastError().text();
                db.rollback();
                db.close();
                return fail(QStringLiteral("Cannot write"), why);
            }
        }
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)) || !db.commit()) {
            const QString why = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
            db.rollback();
            db.close();
            return fail(QStringLiteral("Cannot write"), why);
        }
    }
    m_open = true;
    return Result::success();
}

// Writes the round's row first, since the answers need its id, then goes through the answers in
// the order they were given. Any failed statement leaves through abort, which takes back
// everything written so far, counts and boxes included.
Result ProgressStore::recordRound(const RoundRecord& round)
{
    if (Result r = open(); !r)
        return r;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return fail(QStringLiteral("Cannot write"), db.lastError().text());

    QSqlQuery q(db);
    // Takes the query that failed, because the database's own lastError() does not report errors
    // of single statements.
    auto abort = [&](const QSqlQuery& failed) {
        const QString why = failed.lastError().text();
        db.rollback();
        return fail(QStringLiteral("Cannot write"), why);
    };

    q.prepare(QStringLiteral(
        "INSERT INTO rounds(learner, played_at, game, voice, finished, questions, right_count, wrong_count,"
        " missed_count, accuracy, speed, time_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(Bound(round.learner));
    q.addBindValue(TimeText(round.playedAt));
    q.addBindValue(round.game);
    q.addBindValue(Bound(round.voice));
    q.addBindValue(round.finished ? 1 : 0);
    q.addBindValue(round.questions);
    q.addBindValue(round.right);
    q.addBindValue(round.wrong);
    q.addBindValue(round.missed);
    q.addBindValue(round.accuracy);
    q.addBindValue(round.speed);
    q.addBindValue(round.timeMs);
    if (!q.exec())
        return abort(q);
    // The id SQLite gave the new row; it ties the answers below to this round.
    const qint64 id = q.lastInsertId().toLongLong();

    // Prepared once and run again for each answer. After an exec(), addBindValue starts at the
    // first placeholder again, so each run must bind all its values in the order of the question
    // marks.
    QSqlQuery answer(db), miss(db), slip(db), readCard(db), writeCard(db), dropCard(db);
    answer.prepare(
        QStringLiteral("INSERT INTO answers(round_id, position, asked, expected, tries, typed, result,"
                       " time_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
    // A row made when missing, then counted up: plain statements, since in the launcher the SQLite of the
    // web engine may serve Qt's driver, and it takes no upsert.
    QSqlQuery addMiss(db), addSlip(db);
    // The row starts at 0 and the UPDATE adds 1. A first miss goes from no row to 0 to 1; at the
    // second the INSERT is ignored because the key exists, and the UPDATE makes it 2.
    addMiss.prepare(
        QStringLiteral("INSERT OR IGNORE INTO item_misses(learner, game, item, misses) VALUES(?, ?, ?, 0)"));
    miss.prepare(QStringLiteral(
        "UPDATE item_misses SET misses = misses + 1 WHERE learner = ? AND game = ? AND item = ?"));
    addSlip.prepare(
        QStringLiteral("INSERT OR IGNORE INTO key_slips(learner, game, key, slips) VALUES(?, ?, ?, 0)"));
    slip.prepare(
        QStringLiteral("UPDATE key_slips SET slips = slips + 1 WHERE learner = ? AND game = ? AND key = ?"));
    readCard.prepare(
        QStringLiteral("SELECT box, due FROM review WHERE learner = ? AND game = ? AND item = ?"));
    writeCard.prepare(
        QStringLiteral("INSERT OR REPLACE INTO review(learner, game, item, box, due) VALUES(?, ?, ?, ?, ?)"));
    dropCard.prepare(QStringLiteral("DELETE FROM review WHERE learner = ? AND game = ? AND item = ?"));
    // The review counts in the learner's local days. A round played at 00:30 at UTC+8 is stored
    // with the UTC date of the day before, but its items are scheduled from the new local day.
    const QDate day = round.playedAt.toLocalTime().date();

    for (int i = 0; i < round.answers.size(); ++i) {
        const AnswerRecord& a = round.answers.at(i);
        answer.addBindValue(id);
        // Positions start at 1 and follow the order of the answers; readRounds sorts by them to
        // restore it.
        answer.addBindValue(i + 1);
        answer.addBindValue(Bound(a.asked));
        answer.addBindValue(Bound(a.expected));
        answer.addBindValue(Bound(JoinTries(a.tries)));
        answer.addBindValue(Bound(a.typed));
        answer.addBindValue(AnswerResultName(a.result));
        answer.addBindValue(a.timeMs);
        if (!answer.exec())
            return abort(answer);
        // The answer is already kept at this point. Without an item there is nothing to count
        // under, and a question never reached says nothing about the learner, so neither touches
        // counts or boxes.
        if (a.asked.isEmpty() || a.result == AnswerResult::Skipped)
            continue;
        if (IsMiss(a.result)) {
            // The order matters: the UPDATE changes no row unless addMiss has made it first. Both
            // take the same three values, so one loop binds them.
            for (QSqlQuery* q : {&addMiss, &miss}) {
                q->addBindValue(Bound(round.learner));
                q->addBindValue(round.game);
                q->addBindValue(Bound(a.asked));
                if (!q->exec())
                    return abort(*q);
            }
        }
        if (round.game <= 3) {
            // Goes by the tries and not by the result, so a corrected answer still counts its
            // wrong keys. A key returned twice, from two tries, is counted twice.
            for (const QString& key : MistypedKeys(a)) {
                for (QSqlQuery* q : {&addSlip, &slip}) {
                    q->addBindValue(Bound(round.learner));
                    q->addBindValue(round.game);
                    q->addBindValue(key);
                    if (!q->exec())
                        return abort(*q);
                }
            }
        }
        if (round.game != 2 && round.game != 3)
            continue;
        // Read again for each answer, because an item can come twice in a round and the SELECT
        // sees what this transaction has already written. Missed first, it goes to box 0, due
        // today; right later in the same round, it moves to box 1, due tomorrow.
        readCard.addBindValue(Bound(round.learner));
        readCard.addBindValue(round.game);
        readCard.addBindValue(Bound(a.asked));
        if (!readCard.exec())
            return abort(readCard);
        std::optional<ReviewCard> card;
        if (readCard.next())
            card = ReviewCard{readCard.value(0).toInt(),
                              QDate::fromString(readCard.value(1).toString(), Qt::ISODate)};
        // Lets go of the SELECT before the same table is written.
        readCard.finish();
        // From box 1, due today, a right answer gives box 2, due in 3 days. The result is empty
        // when the item has left the boxes or was never in them.
        const std::optional<ReviewCard> next = NextReview(card, !IsMiss(a.result), day);
        // An unchanged card is not written, as with a right answer before the due day. The row is
        // deleted only if there was one and NextReview gave none, which is a right answer from box
        // 3.
        if (next && (!card || next->box != card->box || next->due != card->due)) {
            writeCard.addBindValue(Bound(round.learner));
            writeCard.addBindValue(round.game);
            writeCard.addBindValue(Bound(a.asked));
            writeCard.addBindValue(next->box);
            writeCard.addBindValue(next->due.toString(Qt::ISODate));
            if (!writeCard.exec())
                return abort(writeCard);
        } else if (!next && card) {
            dropCard.addBindValue(Bound(round.learner));
            dropCard.addBindValue(round.game);
            dropCard.addBindValue(Bound(a.asked));
            if (!dropCard.exec())
                return abort(dropCard);
        }
    }
    // Until the commit succeeds nothing of the round is in the file for good; when it fails, the
    // rollback also ends the transaction, so the next round can begin one.
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return fail(QStringLiteral("Cannot write"), why);
    }
    return Result::success();
}

// Clears the history, then fills one entry for each game from 1 to 5, also for games not played.
// When a query fails midway, the games read before it stay in the list, so the result must be
// looked at first.
Result ProgressStore::readProgress(const QString& learner, ProgressHistory& history)
{
    if (Result r = open(); !r)
        return r;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    history = {};
    QSqlQuery count(db), recent(db), best(db), items(db), keys(db);
    count.prepare(QStringLiteral("SELECT game, COUNT(*) FROM rounds WHERE learner = ? GROUP BY game"));
    // Sorted newest first so that LIMIT keeps the latest rounds; the id decides between rounds of
    // the same time.
    recent.prepare(
        QStringLiteral("SELECT played_at, accuracy, speed, finished FROM rounds"
                       " WHERE learner = ? AND game = ? ORDER BY played_at DESC, id DESC LIMIT ?"));
    // Accuracy comes before speed: 98 at speed 100 beats 95 at speed 200. Of equal rounds the
    // newest is taken.
    best.prepare(QStringLiteral(
        "SELECT played_at, accuracy, speed, finished FROM rounds WHERE learner = ? AND"
        " game = ? AND finished = 1 ORDER BY accuracy DESC, speed DESC, played_at DESC LIMIT 1"));
    // The item itself is the second sort key, so items with equal counts keep the same order from
    // one reading to the next.
    items.prepare(QStringLiteral("SELECT item, misses FROM item_misses WHERE learner = ? AND game = ?"
                                 " ORDER BY misses DESC, item LIMIT ?"));
    keys.prepare(QStringLiteral("SELECT key, slips FROM key_slips WHERE learner = ? AND game = ?"
                                " ORDER BY slips DESC, key LIMIT ?"));
    auto failed = [this](const QSqlQuery& q) {
        return fail(QStringLiteral("Cannot read"), q.lastError().text());
    };
    auto point = [](const QSqlQuery& q) {
        return RoundPoint{TimeFrom(q.value(0).toString()), q.value(1).toDouble(), q.value(2).toDouble(),
                          q.value(3).toInt() != 0};
    };

    count.addBindValue(Bound(learner));
    if (!count.exec())
        return failed(count);
    // A game without rounds has no group in the result, and value() then gives 0 for it.
    QHash<int, int> rounds;
    while (count.next())
        rounds.insert(count.value(0).toInt(), count.value(1).toInt());

    for (int game = 1; game <= 5; ++game) {
        GameProgress g;
        g.game = game;
        g.rounds = rounds.value(game);
        if (g.rounds > 0) {
            recent.addBindValue(Bound(learner));
            recent.addBindValue(game);
            recent.addBindValue(ChartRounds);
            if (!recent.exec())
                return failed(recent);
            // Rows come newest first; prepending each turns them round, so the chart runs from
            // oldest to newest.
            while (recent.next())
                g.recent.prepend(point(recent));
            // last() needs a list that is not empty, which the count above 0 stands for. The last
            // round may be an unfinished one, unlike the best.
            g.last = g.recent.last();
            best.addBindValue(Bound(learner));
            best.addBindValue(game);
            if (!best.exec())
                return failed(best);
            // With only unfinished rounds there is no row, and hasBest stays false.
            if (best.next()) {
                g.best = point(best);
                g.hasBest = true;
            }
            for (QSqlQuery* q : {&items, &keys}) {
                q->addBindValue(Bound(learner));
                q->addBindValue(game);
                q->addBindValue(TopItems);
                if (!q->exec())
                    return failed(*q);
                // The two queries have the same shape, so the query's address tells which list to
                // fill. For games 4 and 5 the key list stays empty, since recordRound counts no
                // slips for them.
                auto& list = q == &items ? g.missed : g.keys;
                while (q->next())
                    list.append({q->value(0).toString(), q->value(1).toInt()});
            }
        }
        history.games.append(g);
    }
    return Result::success();
}

// Reads in two passes, rounds and then all answers, instead of one query for each round; the index
// ties them together.
Result ProgressStore::readRounds(QList<RoundRecord>& rounds)
{
    if (Result r = open(); !r)
        return r;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    rounds.clear();
    QSqlQuery q(db);
    // The rows are read once from first to last, so Qt need not keep the earlier ones in memory.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT id, learner, played_at, game, voice, finished, questions, right_count,"
            " wrong_count, missed_count, accuracy, speed, time_ms FROM rounds ORDER BY played_at, id")))
        return fail(QStringLiteral("Cannot read"), q.lastError().text());
    // From a round's id to its place in the list. The list is sorted by time, so the id cannot
    // serve as the place.
    QHash<qint64, qsizetype> index;
    while (q.next()) {
        RoundRecord r;
        r.id = q.value(0).toLongLong();
        r.learner = q.value(1).toString();
        r.playedAt = TimeFrom(q.value(2).toString());
        r.game = q.value(3).toInt();
        r.voice = q.value(4).toString();
        r.finished = q.value(5).toInt() != 0;
        r.questions = q.value(6).toInt();
        r.right = q.value(7).toInt();
        r.wrong = q.value(8).toInt();
        r.missed = q.value(9).toInt();
        r.accuracy = q.value(10).toDouble();
        r.speed = q.value(11).toDouble();
        r.timeMs = q.value(12).toLongLong();
        index.insert(r.id, rounds.size());
        rounds.append(r);
    }
    if (!q.exec(QStringLiteral("SELECT round_id, asked, expected, tries, typed, result, time_ms FROM answers"
                               " ORDER BY round_id, position")))
        return fail(QStringLiteral("Cannot read"), q.lastError().text());
    while (q.next()) {
        const auto at = index.constFind(q.value(0).toLongLong());
        // An answer whose round the first query did not give has nowhere to go and is passed over.
        if (at == index.constEnd())
            continue;
        AnswerRecord a;
        a.asked = q.value(1).toString();
        a.expected = q.value(2).toString();
        const QString tries = q.value(3).toString();
        // Splitting an empty text would give one empty try instead of no tries.
        if (!tries.isEmpty())
            a.tries = tries.split(QChar(0x1F));
        a.typed = q.value(4).toString();
        a.result = AnswerResultFromName(q.value(5).toString());
        a.timeMs = q.value(6).toLongLong();
        rounds[*at].answers.append(a);
    }
    return Result::success();
}

// Days are stored as yyyy-MM-dd, so comparing the texts compares the days: "2024-03-09" comes
// before "2024-03-10". Items overdue from earlier days are included and come first; on the same
// day the lower box leads.
Result ProgressStore::dueItems(const QString& learner, int game, const QDate& day, QStringList& items)
{
    if (Result r = open(); !r)
        return r;
    items.clear();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral(
        "SELECT item FROM review WHERE learner = ? AND game = ? AND due <= ? ORDER BY due, box, item"));
    q.addBindValue(Bound(learner));
    q.addBindValue(game);
    q.addBindValue(day.toString(Qt::ISODate));
    if (!q.exec())
        return fail(QStringLiteral("Cannot read"), q.lastError().text());
    while (q.next())
        items.append(q.value(0).toString());
    return Result::success();
}

Result ProgressStore::readLearner(QString& learner)
{
    if (Result r = open(); !r)
        return r;
    // Cleared first, so a file in which no learner was ever set gives "" and success, not the
    // caller's old text.
    learner.clear();
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT value FROM settings WHERE name = 'learner'")))
        return fail(QStringLiteral("Cannot read"), q.lastError().text());
    if (q.next())
        learner = q.value(0).toString();
    return Result::success();
}

Result ProgressStore::writeLearner(const QString& learner)
{
    if (Result r = open(); !r)
        return r;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The name is the table's primary key, so the new value takes the place of the old one and a
    // single row remains.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO settings(name, value) VALUES('learner', ?)"));
    q.addBindValue(Bound(learner));
    if (!q.exec())
        return fail(QStringLiteral("Cannot write"), q.lastError().text());
    return Result::success();
}
