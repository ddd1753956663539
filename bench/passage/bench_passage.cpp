// Opens, through the editor's own open path, a game-5 project with a short passage and one whose passage
// is 60 MB, and prints the median time of each and how much the peak resident memory grew.
#include "benchreport.h"
#include "core/inifile.h"
#include "document/editorstate.h"
#include "games/gamewindow.h"
#include "games/registergames.h"
#include "shell/projectarchive.h"
#include "storage/modzip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

// Times each project from archive to opened window and checks the huge one against a time and a
// memory limit. The order in main matters: a process's peak resident size never falls, so the
// short project is opened first and the peak read after it is the base taken off the peak after
// the huge rounds. Failure to build the projects or open the short one ends with 1, as does a
// missed limit.
double peakMegabytes()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB.
    return usage.ru_maxrss / 1024.0;
}

// A game-5 project archive whose passage file holds `bytes` of Chinese text.
bool makeProject(const QString& folder, const QString& archive, qint64 bytes)
{
    QDir().mkpath(folder + QStringLiteral("game5"));
    if (!WriteIniValue(QStringLiteral("Main"), QStringLiteral("Game"), QStringLiteral("5"),
                       folder + QStringLiteral("config.ini")))
        return false;
    QFile text(folder + QStringLiteral("game5/Text"));
    if (!text.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = QStringLiteral("床前明月光，疑是地上霜。舉頭望明月，低頭思故鄉。\r\n").toUtf8();
    // Whole lines are written, so the file can end a little past the size asked for: a line is 74
    // bytes in UTF-8 (24 characters of 3 bytes and the line end), and 2048 gives 28 lines or 2072
    // bytes.
    for (qint64 written = 0; written < bytes; written += line.size())
        text.write(line);
    // QFile buffers its writes, so the file is closed before zipping; otherwise its tail could be
    // missing from the archive.
    text.close();
    return bool(ZipFolder(folder, archive, QString()));
}

// Median milliseconds of opening the archive, the window closed after each.
double timeOpen(const QString& archive, int rounds, bool& refused)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const Result opened = ReadProjectArchive(archive);
        // Taken before the window is closed, so the cleanup below is not counted.
        times.push_back(clock.nsecsElapsed() / 1e6);
        refused = !opened;
        if (GameWindow* window = EditorState.CurrentGameWindow) {
            EditorState.IsDirty = false;
            window->Unload();
        }
        // No event loop runs here, so objects given to deleteLater would live on from round to
        // round unless their deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    // The platform has to be chosen before QApplication is constructed; a value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is no number gives 0 from atoi and so one round, which keeps the median from
    // indexing an empty list.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir tmp;
    const QString root = tmp.path() + QLatin1Char('/');
    RegisterGameWindows();
    EditorState.Reset(QStringLiteral(LUM_STAGE "/LUMcreator/"), root + QStringLiteral("work/"), root);
    QDir().mkpath(EditorState.WorkFolder);

    const QString shortArchive = root + QStringLiteral("short.lum");
    const QString hugeArchive = root + QStringLiteral("huge.lum");
    if (!makeProject(root + QStringLiteral("short/"), shortArchive, 2 * 1024) ||
        !makeProject(root + QStringLiteral("huge/"), hugeArchive, 60 * 1024 * 1024)) {
        std::fprintf(stderr, "bench_passage: cannot make the projects\n");
        return 1;
    }

    bool refused = false;
    const double shortMs = timeOpen(shortArchive, rounds, refused);
    if (refused) {
        std::fprintf(stderr, "bench_passage: the short passage did not open\n");
        return 1;
    }
    const double before = peakMegabytes();
    const double hugeMs = timeOpen(hugeArchive, rounds, refused);
    const double added = peakMegabytes() - before;
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("open, short passage:   %8.1f ms (median of %d)\n", shortMs, rounds);
    std::printf("open, 60 MB passage:   %8.1f ms, %s; target under 1000 ms: %s\n", hugeMs,
                refused ? "refused" : "opened", hugeMs < 1000 ? "met" : "NOT met");
    std::printf("peak memory added:     %8.1f MB; target under 200 MB: %s\n", added, added < 200 ? "met" : "NOT met");
    std::printf("load average:          %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    const bool openMet = ReportResult("passage: open 60 MB", QStringLiteral("%1 ms").arg(hugeMs, 0, 'f', 1),
                                      QStringLiteral("1000 ms (limit)"), hugeMs / 1000, 1.0);
    const bool memoryMet =
        ReportResult("passage: memory added", QStringLiteral("%1 MB").arg(added, 0, 'f', 1),
                     QStringLiteral("200 MB (limit)"), added / 200, 1.0);
    // Both results are reported before they are combined, so a missed time limit does not hide the
    // memory figure.
    return openMet && memoryMet ? 0 : 1;
}
