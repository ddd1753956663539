// Builds every prompt of the four voice folders from scratch the way the build does (promptgen per
// folder, one folder after another) and, on the same spoken texts, with one espeak-ng | lame process
// chain per prompt at the same parallelism, interleaved in rounds (which goes first alternates); prints
// both times of every round, the medians, the median ratio and the load average.
#include "benchreport.h"
#include "promptbuild.h"
#include "questionfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Times two ways of making the same MP3 prompts and judges them by the ratio of their times within
// each round. The table of folders drives both: one side hands each entry to promptgen, the other
// turns all entries into one list of texts that a pool of threads works through. Every round gets
// a new temporary folder, so neither side finds output or state from an earlier round. A negative
// time means a side could not do its work, and main then stops with 2 before any result is
// reported.
struct Folder
{
    QString File;  // question file in the staged GameData
    QString Voice; // espeak-ng voice
    int Repeat;    // as the build says each prompt
};

const QList<Folder> Folders = {{QStringLiteral("game2.txt"), QStringLiteral("yue"), 2},
                               {QStringLiteral("game2.txt"), QStringLiteral("cmn-latn-pinyin"), 2},
                               {QStringLiteral("game3.txt"), QStringLiteral("yue"), 1},
                               {QStringLiteral("game3.txt"), QStringLiteral("cmn-latn-pinyin"), 1}};
const QString GameData = QStringLiteral(LUM_STAGE "/data/GameData/");
const QString Readings = QStringLiteral(LUM_SOURCE_DIR "/data/GameData/readings.txt");

// Written to from the main thread only; the workers just count their failures, since a QTextStream
// may not be shared between threads without a lock.
QTextStream out(stdout);

double ours(const QString& scratch, int jobs)
{
    QElapsedTimer clock;
    // This clock also covers promptgen's own start and its reading of the question files, work the
    // reference does before its clock starts.
    clock.start();
    for (qsizetype i = 0; i < Folders.size(); ++i) {
        const QString folder = scratch + QStringLiteral("/ours%1").arg(i);
        QProcess p;
        p.start(QStringLiteral(LUM_PROMPTGEN),
                {QStringLiteral("--questions"), GameData + Folders[i].File, QStringLiteral("--voice"),
                 Folders[i].Voice, QStringLiteral("--speed"), QStringLiteral(LUM_PROMPT_SPEED),
                 QStringLiteral("--repeat"), QString::number(Folders[i].Repeat), QStringLiteral("--readings"),
                 Readings, QStringLiteral("--encoder"), QStringLiteral(LUM_MP3ENC), QStringLiteral("--jobs"),
                 QString::number(jobs), QStringLiteral("--out"), folder, QStringLiteral("--state"),
                 folder + QStringLiteral(".state")});
        // Waits without a time limit. A program that could not be started also makes
        // waitForFinished return false.
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            out << "promptgen failed: " << p.readAllStandardError() << Qt::endl;
            return -1;
        }
    }
    return clock.elapsed() / 1000.0;
}

double reference(const QString& scratch, int jobs)
{
    struct Item
    {
        QString Voice, Spoken, Mp3;
    };
    std::vector<Item> items;
    for (qsizetype i = 0; i < Folders.size(); ++i) {
        QList<QuestionLine> lines;
        QHash<QString, QString> overrides;
        QString error;
        // The overrides depend on the voice, so they are read anew for each folder even where the
        // question file is the same.
        if (!ReadQuestionFile(GameData + Folders[i].File, &lines, &error) ||
            !ReadReadingOverrides(Readings, Folders[i].Voice, &overrides, &error)) {
            out << error << Qt::endl;
            return -1;
        }
        const QString folder = scratch + QStringLiteral("/ref%1/").arg(i);
        QDir().mkpath(folder);
        for (const QuestionLine& q : lines) {
            // The repeats are joined into one text for a single espeak-ng call: with Repeat 2, 日
            // is spoken as 日，日.
            QStringList said;
            for (int r = 0; r < Folders[i].Repeat; ++r)
                said.append(SpokenText(q.Text, overrides));
            items.push_back({Folders[i].Voice, said.join(QStringLiteral("，")),
                             folder + q.Name + QStringLiteral(".mp3")});
        }
    }
    QElapsedTimer clock;
    clock.start();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&]() {
        // The atomic counter gives each index to exactly one thread, and a thread ends when it
        // draws an index past the list. The list is not changed while threads run, so it is read
        // without a lock.
        for (size_t i = next++; i < items.size(); i = next++) {
            QProcess speak, encode;
            // The pipe has to be set up before either process is started.
            speak.setStandardOutputProcess(&encode);
            speak.start(QStringLiteral("espeak-ng"),
                        {QStringLiteral("-v"), items[i].Voice, QStringLiteral("-s"),
                         QStringLiteral(LUM_PROMPT_SPEED), QStringLiteral("-g"), QStringLiteral("8"),
                         QStringLiteral("--stdout"), items[i].Spoken});
            encode.start(QStringLiteral("lame"),
                         {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"),
                          QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("-q"),
                          QStringLiteral("5"), QStringLiteral("--noreplaygain"), QStringLiteral("-"),
                          items[i].Mp3});
            // Exit codes mean something only after a process has ended, so both waits come first.
            // lame ends once espeak-ng closes its end of the pipe.
            const bool ok = speak.waitForFinished(-1) && encode.waitForFinished(-1) &&
                            speak.exitCode() == 0 && encode.exitCode() == 0;
            if (!ok)
                ++failures;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t)
        threads.emplace_back(worker);
    // The workers hold references to this function's locals, so all must be joined before the
    // failures are read and before it returns.
    for (std::thread& t : threads)
        t.join();
    if (failures > 0)
        out << failures << " reference chains failed" << Qt::endl;
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Fewer than three rounds, or text that is no number, become three.
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const int jobs = QStringLiteral(LUM_PROMPT_JOBS).toInt();
    QList<double> ratios, oursTimes, referenceTimes;
    for (int r = 1; r <= rounds; ++r) {
        QTemporaryDir scratch;
        double a = 0, b = 0;
        // Whichever side runs second may gain from files already in the system's cache, so the
        // sides take turns at going first.
        if (r % 2 == 1) {
            a = ours(scratch.path(), jobs);
            b = reference(scratch.path(), jobs);
        } else {
            b = reference(scratch.path(), jobs);
            a = ours(scratch.path(), jobs);
        }
        if (a < 0 || b < 0)
            return 2;
        ratios.append(a / b);
        oursTimes.append(a);
        referenceTimes.append(b);
        out << "round " << r << ": promptgen " << a << " s, espeak-ng | lame " << b << " s, ratio " << a / b
            << Qt::endl;
    }
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    // The median is taken over the ratios, so each round is compared under its own load. Times of
    // 10, 12 and 20 s against 10, 10 and 25 s give ratios 1.0, 1.2 and 0.8 and a median of 1.0,
    // while dividing the medians would give 1.2.
    const double ratio = median(ratios);
    out << "median ratio " << ratio << " (target at most 1.2) with " << jobs << " prompts at a time"
        << Qt::endl;
    const bool met = ReportResult(
        "prompts: all four voice folders", QStringLiteral("%1 s").arg(median(oursTimes), 0, 'f', 2),
        QStringLiteral("%1 s (espeak-ng piped to lame)").arg(median(referenceTimes), 0, 'f', 2), ratio, 1.2);
    return met ? 0 : 1;
}
