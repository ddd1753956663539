// Times the character lookup on the installed (keyed, indexed) database against
//  - the same rows in a plain SQLite file with an ordinary index on Text (target: at most 2.0 times
//    slower, median over rounds), and
//  - the keyed database without the index, where every lookup scans the table (target: at least 50
//    times faster).
// Usage: bench_codelookup [char database]; exit status 1 when a target is missed.

#include "benchreport.h"
#include "codedbwriter.h"
#include "core/inifile.h"
#include "db/clssqldb.h"
#include "db/codelookup.h"
#include "db/dbkey.h"
#include "db/sqlfunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>

namespace {

// Copies every row of the installed database into two temporary files, one plain with a text index
// and one keyed without an index, then puts one random sample of characters to all three. The
// first answers are compared before any clock starts, so a fast but wrong lookup stops the run.
// Each round times the keyed and plain forms back to back and keeps their ratio, then times the
// scanning form on fewer lookups. Exit status 2 means the setup or the comparison failed, 1 a
// missed target.
constexpr int Lookups = 10000;
constexpr int Rounds = 7;
// A scan reads the whole table for each lookup, so far fewer are run; nsPerLookup divides by the
// count, which keeps the figures comparable.
constexpr int ScanLookups = 100;

QTextStream out(stdout);

// Sorts its own copy, so the caller's list keeps its round order. The list must not be empty; with
// 7 rounds index 3 is the true middle, while an even count would give the upper of the two middle
// values.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The same work as the lookup through clsSqlDb (the statement prepared once and kept, bind, read rows as
// text, join), on a plain file with the ordinary query.
class PlainLookup
{
public:
    explicit PlainLookup(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        // Connected as clsSqlDb connects.
        sqlite3_exec(m_db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT Code FROM Char WHERE Text = ?", -1, &m_stmt, nullptr);
    }
    ~PlainLookup()
    {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    // Both raw handles are owned here, so a copy would finalize and close them a second time.
    PlainLookup(const PlainLookup&) = delete;
    PlainLookup& operator=(const PlainLookup&) = delete;

    QString lookup(const QString& text, const QString& separator)
    {
        sqlite3_stmt* stmt = m_stmt;
        const QByteArray value = text.toUtf8();
        // The length is in UTF-8 bytes, not characters: 3 for 日. SQLITE_TRANSIENT makes SQLite
        // take its own copy of them.
        sqlite3_bind_text(stmt, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        QList<QStringList> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite keeps this pointer valid only until the next step or reset, so the text is
            // turned into a QString before the loop goes on.
            const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows.append({QString::fromUtf8(code, sqlite3_column_bytes(stmt, 0))});
        }
        // A stepped statement must be reset before it can be bound again. Reset leaves the old
        // bindings in place, hence the separate clear.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        QString result;
        for (const QStringList& row : rows) {
            // Rows "abc" and "abd" with "," become "abc,abd"; no rows give an empty string.
            if (!result.isEmpty())
                result += separator;
            result += row.at(0);
        }
        return result;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Clock ticks become nanoseconds per lookup: 50,000 ticks at 1,000,000 per second over 10,000
// lookups are 5,000 ns. The answer lengths are added to checksum, which main prints, so the
// lookups' results are really used.
template <typename Lookup>
double nsPerLookup(const QStringList& texts, int count, Lookup lookup, qsizetype* checksum)
{
    // Processor time of this process: the other builds on the machine do not count.
    const std::clock_t start = std::clock();
    // The index wraps when count exceeds the list, which must not be empty. With 100 scan lookups
    // only the first 100 sample entries are used.
    for (int i = 0; i < count; ++i)
        *checksum += lookup(texts.at(i % texts.size())).size();
    return double(std::clock() - start) * 1e9 / CLOCKS_PER_SEC / count;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString installed =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(LUM_STAGE "/data/lum_char.db");
    const QString installedFolder = QFileInfo(installed).absolutePath();
    const QByteArray key = ReadCodeDatabaseKey(installedFolder);

    clsSqlDb keyed;
    if (!keyed.ConnectDB(installed))
        return 2;
    QList<CodeRow> rows;
    QStringList texts;
    QSet<QString> seen;
    {
        // The enclosing braces end the result set's life before the same connection serves the
        // lookups.
        clsSqlDb::ResultSet rs =
            keyed.Exec(QStringLiteral("SELECT DECRYPT(Text), DECRYPT(Code) FROM Char ORDER BY rowid"));
        while (!rs.EOF_()) {
            rows.append({rs.Value(0), rs.Value(1)});
            // A character with several codes has several rows. rows keeps them all for the copies,
            // while texts takes each character once, so the draw does not favour those with many
            // codes.
            if (!seen.contains(rs.Value(0))) {
                seen.insert(rs.Value(0));
                texts.append(rs.Value(0));
            }
            rs.MoveNext();
        }
    }

    // Characters drawn from the database, the same sequence for every form.
    QRandomGenerator random(20240501);
    QStringList sample;
    for (int i = 0; i < Lookups; ++i)
        sample.append(texts.at(random.bounded(int(texts.size()))));

    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("plain.db"));
    // The key is found through the database's folder, so the keyed copy gets a folder of its own
    // with the key file beside it.
    const QString scanFolder = dir.filePath(QStringLiteral("scan"));
    const QString scanPath = scanFolder + QStringLiteral("/lum_char.db");
    QDir().mkpath(scanFolder);
    QString error;
    // The plain copy is written with an empty key and the ordinary index, the scan copy with the
    // installed key and no index. The chain stops at the first failure.
    if (!WriteCodeDatabase(plainPath, QStringLiteral("Char"), rows, QByteArray(), TextIndex::Plain, &error) ||
        !WriteCodeDatabase(scanPath, QStringLiteral("Char"), rows, key, TextIndex::None, &error) ||
        !QFile::copy(CodeDatabaseKeyFile(installedFolder), CodeDatabaseKeyFile(scanFolder))) {
        out << "cannot write the copies: " << error << Qt::endl;
        return 2;
    }
    clsSqlDb scan;
    if (!scan.ConnectDB(scanPath))
        return 2;
    PlainLookup plain(plainPath);

    const QString comma = QStringLiteral(",");
    auto keyedLookup = [&](const QString& t) {
        return LookupCodeText(keyed, QStringLiteral("Char"), t, comma);
    };
    auto plainLookup = [&](const QString& t) { return plain.lookup(t, comma); };
    auto scanLookup = [&](const QString& t) {
        return LookupCodeText(scan, QStringLiteral("Char"), t, comma);
    };

    // Same answers from all three forms before anything is timed.
    for (int i = 0; i < 200; ++i) {
        // Every sampled character came from a row, so an empty answer is a failure too. The slow
        // scan is checked for the first 20 only.
        const QString a = keyedLookup(sample.at(i));
        if (a.isEmpty() || a != plainLookup(sample.at(i)) || (i < 20 && a != scanLookup(sample.at(i)))) {
            out << "answers differ for " << sample.at(i) << Qt::endl;
            return 2;
        }
    }

    qsizetype checksum = 0;
    nsPerLookup(sample, Lookups, keyedLookup, &checksum); // warm the page caches
    nsPerLookup(sample, Lookups, plainLookup, &checksum);
    QList<double> keyedTimes, plainTimes, ratios, scanTimes;
    for (int round = 0; round < Rounds; ++round) {
        const double k = nsPerLookup(sample, Lookups, keyedLookup, &checksum);
        const double p = nsPerLookup(sample, Lookups, plainLookup, &checksum);
        keyedTimes << k;
        plainTimes << p;
        // Pairing the two times of one round lets a slowdown that lasts the whole round weigh on
        // both sides of the ratio.
        ratios << k / p;
        scanTimes << nsPerLookup(sample, ScanLookups, scanLookup, &checksum);
    }
    const double keyedMedian = median(keyedTimes);
    // Here larger is better, the reverse of plainRatio: a scan of 250 us over a keyed lookup of 5
    // us gives 50, which just meets the target.
    const double scanRatio = median(scanTimes) / keyedMedian;
    const double plainRatio = median(ratios);

    out << "rows " << rows.size() << ", characters " << texts.size() << ", " << Lookups << " lookups x "
        << Rounds << " rounds (checksum " << checksum << ")\n";
    out << QStringLiteral("keyed, DECRYPT(Text) index: %1 us per lookup\n")
               .arg(keyedMedian / 1000, 0, 'f', 2);
    out << QStringLiteral("plain SQLite, Text index:   %1 us per lookup\n")
               .arg(median(plainTimes) / 1000, 0, 'f', 2);
    out << QStringLiteral("keyed, no index (scan):     %1 us per lookup\n")
               .arg(median(scanTimes) / 1000, 0, 'f', 2);
    out << QStringLiteral("median ratio keyed/plain: %1 (target <= 2.0)\n").arg(plainRatio, 0, 'f', 2);
    out << QStringLiteral("scan/keyed: %1 times (target >= 50)\n").arg(scanRatio, 0, 'f', 1);
    out.flush();
    const bool met = ReportResult(
        "db: keyed lookup", QStringLiteral("%1 us").arg(keyedMedian / 1000, 0, 'f', 2),
        QStringLiteral("%1 us (plain SQLite)").arg(median(plainTimes) / 1000, 0, 'f', 2), plainRatio, 2.0);
    // ReportResult judges the keyed/plain ratio alone, so its line can say "yes" while a scan
    // ratio below 50 still makes the exit status 1.
    return met && scanRatio >= 50.0 ? 0 : 1;
}
