// Exporting a full game-2 project (50 questions with 50 recordings and background music) against `cp -r`
// of the same source files into a new folder, rounds alternating. Prints the median times and the ratio
// ours / cp.

#include "benchreport.h"
#include "export/exportwriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

// Builds a project in a temporary folder from the staged template and generated recordings,
// gathers the same files into one source tree, and times ExportSlots against a cp process on that
// tree. Each round writes to fresh folders and deletes them once both clocks have stopped. The
// verdict rests on the median of the per-round ratios. Exit status 1 stands for a failed step as
// well as a missed target.
QTextStream out(stdout);

// Creates the parent folder first, so a path may name folders that do not exist yet. A short write
// counts as failure, just as a failed open does.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Bytes of an encoded recording's size; what is copied does not depend on what they hold.
QByteArray Noise(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // Whole 32-bit words are filled, so size has to be a multiple of 4 or the last bytes stay
    // uninitialized: 80 * 1024 bytes are 20,480 words.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// QFile::copy does not overwrite, so an existing target makes this return false.
bool Copy(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

// An even count gives the mean of the two middle values: 1, 2, 4, 9 gives 3. The vector must not
// be empty, which holds because at least one round is run.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

qint64 FolderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDir dir(folder);
    // Without NoDotAndDotDot the recursion would enter the folder itself and its parent and not
    // end.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        bytes += info.isDir() ? FolderBytes(info.filePath()) : info.size();
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // atoi returns 0 for text that is no number, and std::max lifts that, like any zero or
    // negative count, to one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QString templ = QStringLiteral(LUM_STAGE "/LUMcreator/data/game2/");
    const QString program = GameProgramName(2);
    for (const QString& file :
         {program, QStringLiteral("data/opening.swf"), QStringLiteral("data/ending.swf")}) {
        if (!QFile::exists(templ + file)) {
            out << "the staged template is missing " << file << ": build typing02 and lum_player_movies\n";
            return 1;
        }
    }

    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    // The project: 50 slots, a five-second recording each (about 80 KB as MP3), three minutes of music.
    const QString game = root + QStringLiteral("work/game2/");
    QList<QuestionSlot> questionSlots;
    const QString characters =
        QStringLiteral("日月金木水火土竹戈十大中一弓人心手口尸廿山女田卜翠嵐遊戲練習單字詞組"
                       "句子詩文挑戰站書寫電腦輸入法天地");
    for (int i = 0; i < 50; ++i) {
        questionSlots << QuestionSlot{characters.mid(i % characters.size(), 1), QStringLiteral("abc,abd")};
        // Slots count from 0 but file names from 1, padded to four digits: slot 0 is 0001.mp3 and
        // slot 49 is 0050.mp3. The slot number is also the seed, so recordings differ from each
        // other yet repeat from run to run.
        if (!WriteBytes(game + QStringLiteral("%1.mp3").arg(i + 1, 4, 10, QLatin1Char('0')),
                        Noise(80 * 1024, quint32(i))))
            return 1;
    }
    if (!WriteBytes(game + QStringLiteral("bgm.mp3"), Noise(3 * 1024 * 1024, 99)))
        return 1;

    // The same source files gathered in one folder for cp -r.
    const QString source = root + QStringLiteral("source/");
    bool gathered =
        Copy(templ + program, source + program) &&
        Copy(templ + QStringLiteral("data/opening.swf"), source + QStringLiteral("data/opening.swf")) &&
        Copy(templ + QStringLiteral("data/ending.swf"), source + QStringLiteral("data/ending.swf")) &&
        Copy(game + QStringLiteral("bgm.mp3"), source + QStringLiteral("data/bgm.mp3"));
    for (const QString& part : {QStringLiteral("game.html"), QStringLiteral("opening.html"),
                               QStringLiteral("ending.html"), QStringLiteral("host.js")})
        gathered = gathered && Copy(templ + QStringLiteral("browser/") + part,
                                    source + QStringLiteral("browser/") + part);
    // The loop condition ends the copying at the first failure, and the single check below then
    // covers all the gathering steps.
    for (int i = 1; i <= 50 && gathered; ++i) {
        const QString name = QStringLiteral("%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
        gathered = Copy(game + name, source + QStringLiteral("data/content/") + name);
    }
    if (!gathered)
        return 1;

    ExportSources sources;
    // The export is pointed at the template and the game folder, not at the gathered tree, which
    // serves cp alone.
    sources.GameDataPath = templ;
    sources.GameFolder = game;
    sources.BgmPath = game + QStringLiteral("bgm.mp3");
    sources.TimeLimit = 10;

    out << "source files: " << FolderBytes(source) / 1024 << " KiB (program "
        << QFileInfo(templ + program).size() / 1024 << " KiB); " << rounds << " rounds\n";
    out.flush();

    std::vector<double> ours, tool, ratios;
    for (int round = 0; round < rounds; ++round) {
        const QString ourFolder =
            root + QStringLiteral("out/單字練習區_%1/").arg(round + 1, 3, 10, QLatin1Char('0'));
        const QString cpFolder = root + QStringLiteral("cp/copy_%1").arg(round + 1, 3, 10, QLatin1Char('0'));
        // Only the parents are made. cp -r gives the copy the target's name when the target is
        // absent; into an existing folder it would nest the source one level deeper.
        QDir().mkpath(root + QStringLiteral("out"));
        QDir().mkpath(root + QStringLiteral("cp"));

        // Whichever runs second meets the other's freshly written pages: the order alternates.
        const auto timeExport = [&]() -> double {
            QElapsedTimer t;
            t.start();
            const Result r = ExportSlots(2, sources, questionSlots, ourFolder, {});
            // The time is read before any error is printed, so console output is not measured. A
            // failure comes back as -1, which no real time can equal.
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (!r)
                out << "export failed: " << r.error << "\n";
            return r ? ms : -1;
        };
        const auto timeCopy = [&]() -> double {
            QElapsedTimer t;
            t.start();
            // Creating, starting and awaiting the process all lie inside the clock, so cp's figure
            // includes its start-up.
            QProcess cp;
            cp.start(QStringLiteral("cp"), {QStringLiteral("-r"), source, cpFolder});
            if (!cp.waitForFinished(60000) || cp.exitCode() != 0) {
                out << "cp failed\n";
                return -1;
            }
            return double(t.nsecsElapsed()) / 1e6;
        };
        double ourMs = 0;
        double cpMs = 0;
        // Even rounds run the export first; with the default 9 rounds that is five times against
        // four for cp.
        if (round % 2 == 0) {
            ourMs = timeExport();
            cpMs = timeCopy();
        } else {
            cpMs = timeCopy();
            ourMs = timeExport();
        }
        if (ourMs < 0 || cpMs < 0)
            return 1;
        ours.push_back(ourMs);
        tool.push_back(cpMs);
        ratios.push_back(ourMs / cpMs);
        out << "round " << round + 1 << ": export " << Qt::fixed << qSetRealNumberPrecision(1) << ourMs
            << " ms, cp -r " << cpMs << " ms\n";
        out.flush();
        // Deletion comes after both clocks and keeps disk use from growing with the number of
        // rounds.
        QDir(ourFolder).removeRecursively();
        QDir(cpFolder).removeRecursively();
    }
    // The two printed ratios can differ. Exports of 10, 20, 30 ms against copies of 10, 5, 20 ms
    // give 20 / 10 = 2.0 for the medians, but the paired ratios 1, 4, 1.5 have the median 1.5.
    out << "median: export " << Qt::fixed << qSetRealNumberPrecision(1) << Median(ours) << " ms, cp -r "
        << Median(tool) << " ms, ratio of medians " << qSetRealNumberPrecision(2)
        << Median(ours) / Median(tool) << ", median ratio " << Median(ratios) << "\n";
    out.flush();
    // The paired median decides, and a ratio of exactly 2.0 still meets the target.
    const bool met =
        ReportResult("export: game 2 folder", QStringLiteral("%1 ms").arg(Median(ours), 0, 'f', 1),
                     QStringLiteral("%1 ms (cp -r)").arg(Median(tool), 0, 'f', 1), Median(ratios), 2.0);
    return met ? 0 : 1;
}
