// How much the player's command channel costs: time from giving a movie to its first command, against a
// bare web view that hears the same page through a console message; and the peak memory of each.
//
//   bench_player            runs everything and prints the table (exit 1 when the median of the paired
//                           ratios player / bare view exceeds 1.2)
//   bench_player time       interleaved timing of both in one process
//   bench_player mem KIND   peak memory of one kind (player | bare) in a process of its own
#include "benchreport.h"
#include "export/exportwriters.h"
#include "player/movieplayer.h"
#include "xwindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 41;

QByteArray benchPage()
{
    // A title screen of ordinary size that reports as soon as its script runs.
    QByteArray filler;
    for (int i = 0; i < 200; ++i)
        filler += "<div class=\"k\">" + QByteArray::number(i) + " 倉頡 日月金木水火土</div>";
    return "<!DOCTYPE html><html><head><meta "
           "charset=\"utf-8\"><style>body{margin:0;width:1024px;height:768px;"
           "overflow:hidden;background:linear-gradient(#bfe8dc,#f7fbf4);font-family:'Noto Sans CJK TC'}"
           ".k{display:inline-block;margin:4px;padding:4px;background:#fff;border-radius:6px}</style><script>"
           "if (window.fscommand) fscommand('READY', ''); else console.log('READY');"
           "</script></head><body>" +
           filler + "</body></html>";
}

class ConsolePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void()> onReady;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override
    {
        if (message == QLatin1String("READY") && onReady)
            onReady();
    }
};

// The reference: a plain view, the movie given the same way, the page heard through its console.
class BareView
{
public:
    BareView() : m_profile(new QWebEngineProfile), m_page(new ConsolePage(m_profile))
    {
        m_view.setPage(m_page);
        m_view.resize(1024, 768);
        m_view.show();
    }
    ~BareView()
    {
        delete m_page;
        delete m_profile;
    }
    double run(const QString& path)
    {
        QEventLoop loop;
        bool ready = false;
        m_page->onReady = [&] {
            ready = true;
            loop.quit();
        };
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        m_page->setHtml(QString::fromUtf8(f.readAll()),
                        QUrl::fromLocalFile(QFileInfo(path).absolutePath() + u"/"_s));
        if (!ready)
            loop.exec();
        return ready ? t.nsecsElapsed() / 1e6 : -1;
    }

private:
    QWebEngineProfile* m_profile;
    ConsolePage* m_page;
    QWebEngineView m_view;
};

class Player
{
public:
    Player()
    {
        m_player.resize(1024, 768);
        m_player.show();
    }
    double run(const QString& path)
    {
        QEventLoop loop;
        bool ready = false;
        auto c =
            QObject::connect(&m_player, &MoviePlayer::FSCommand, [&](const QString& cmd, const QString&) {
                if (cmd == QLatin1String("READY")) {
                    ready = true;
                    loop.quit();
                }
            });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        m_player.setMovie(path);
        if (!ready)
            loop.exec();
        QObject::disconnect(c);
        return ready ? t.nsecsElapsed() / 1e6 : -1;
    }

private:
    MoviePlayer m_player;
};

// Lets the previous page finish its loading and painting, so no run pays for the one before it.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Peak resident memory (kB) of this process and every process it started, the engine's helpers included.
// The sum of the peak resident sets of a process and all its descendants (the engine's helpers), in kB.
qint64 peakMemoryKb(qint64 self = QCoreApplication::applicationPid())
{
    QMap<qint64, qint64> parentOf;
    QMap<qint64, qint64> hwm;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile status(u"/proc/"_s + entry + u"/status"_s);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parentOf[pid] = line.mid(5).trimmed().toLongLong();
            if (line.startsWith("VmHWM:"))
                hwm[pid] = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    qint64 total = 0;
    for (auto it = hwm.cbegin(); it != hwm.cend(); ++it) {
        qint64 p = it.key();
        while (p > 1 && p != self)
            p = parentOf.value(p, 0);
        if (p == self)
            total += it.value();
    }
    return total;
}

QString writeMovie(QTemporaryDir& dir)
{
    const QString path = dir.filePath(u"bench.swf"_s);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(benchPage());
    return path;
}

int timeBoth()
{
    QTemporaryDir dir;
    const QString path = writeMovie(dir);
    Player player;
    BareView bare;
    player.run(path);
    bare.run(path);
    QList<double> p, b;
    for (int i = 0; i < kRuns; ++i) {
        settle();
        p << player.run(path);
        settle();
        b << bare.run(path);
    }
    if (p.contains(-1) || b.contains(-1)) {
        std::printf("a movie did not report\n");
        return 2;
    }
    QList<double> ratios;
    for (int i = 0; i < kRuns; ++i)
        ratios << p[i] / b[i];
    std::printf("median_ms player %.1f bare %.1f\n", median(p), median(b));
    std::printf("median_ratio %.3f\n", median(ratios));
    std::fflush(stdout);
    return 0;
}

int memoryOf(const QString& kind)
{
    QTemporaryDir dir;
    const QString path = writeMovie(dir);
    // The first run here is a cold start: the engine comes up with the first movie.
    double first = 0, ms = 0;
    if (kind == QLatin1String("player")) {
        Player player;
        first = player.run(path);
        for (int i = 0; i < 5; ++i, settle())
            ms = player.run(path);
    } else {
        BareView bare;
        first = bare.run(path);
        for (int i = 0; i < 5; ++i, settle())
            ms = bare.run(path);
    }
    std::printf("peak_kb %lld first_ms %.1f\n", peakMemoryKb(), first);
    std::fflush(stdout);
    return ms < 0 ? 2 : 0;
}

// A program of ours as the learner meets it: started with a temporary folder of its own, measured once
// its window has come and `ready` says it is where it should be, when its memory has stopped growing.
double programPeakMb(const QString& program, const QString& workFolder, const QString& title,
                     const std::function<bool(const QString& window)>& ready)
{
    QTemporaryDir tmp;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, tmp.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workFolder);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, {});
    double mb = -1;
    const QStringList windows = waitForWindows(title, 60000);
    if (!windows.isEmpty() && ready(windows.first())) {
        // Settled: the sum has not grown for three seconds (at most half a minute).
        qint64 last = -1;
        QElapsedTimer still;
        still.start();
        QElapsedTimer all;
        all.start();
        while (all.elapsed() < 30000) {
            QTest::qWait(250);
            const qint64 now = peakMemoryKb(p.processId());
            if (now != last) {
                last = now;
                still.restart();
            } else if (still.elapsed() >= 3000) {
                break;
            }
        }
        mb = last / 1024.0;
    }
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return mb;
}

// The launcher at its main menu: the opening is skipped with a key, as a learner does, and the menu's
// window replaces it.
double launcherAtMenuMb()
{
    const QString stage = QStringLiteral(LUM_STAGE "/");
    return programPeakMb(stage + u"Menu"_s, stage, u"^Menu$"_s, [](const QString& opening) {
        runTool(u"xdotool"_s, {u"key"_s, u"--window"_s, opening, u"space"_s});
        return waitUntil(
            [&] {
                const QStringList now = findWindows(u"^Menu$"_s);
                return !now.isEmpty() && !now.contains(opening);
            },
            30000);
    });
}

// A game while it is played: game 2 exported with twenty questions, its program started in the folder,
// the opening skipped with a key and the first question typed at.
double gamePlayingMb()
{
    QTemporaryDir dir;
    ExportSources sources;
    sources.GameDataPath = QStringLiteral(LUM_STAGE "/LUMcreator/data/game2/");
    sources.GameFolder = dir.filePath(u"work/"_s);
    sources.BgmPath = sources.GameFolder + u"bgm.mp3"_s;
    sources.TimeLimit = 30;
    QDir().mkpath(sources.GameFolder);
    const QString characters = u"日月金木水火土竹戈十大中一弓人心手口尸廿"_s;
    const QString codes = u"abcdefghijklmnopqrst"_s;
    QList<QuestionSlot> questionSlots(50);
    for (int n = 0; n < 20; ++n)
        questionSlots[n] = {characters.mid(n, 1), codes.mid(n, 1)};
    const QString folder = dir.filePath(u"game/"_s);
    if (const Result r = ExportSlots(2, sources, questionSlots, folder, {}); !r) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(r.error));
        return -1;
    }
    return programPeakMb(folder + GameProgramName(2), folder, u"^單字練習區$"_s, [](const QString& window) {
        runTool(u"xdotool"_s, {u"key"_s, u"--window"_s, window, u"space"_s});
        runTool(u"xdotool"_s, {u"type"_s, u"--window"_s, window, u"--delay"_s, u"200"_s, u"abc"_s});
        return true;
    });
}

QByteArray runSelf(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(300000);
    return p.readAllStandardOutput();
}

QList<double> numbersAfter(const QByteArray& out, const QByteArray& key)
{
    QList<double> values;
    for (const QByteArray& line : out.split('\n')) {
        if (!line.startsWith(key + ' '))
            continue;
        for (const QByteArray& word : line.split(' ')) {
            bool ok = false;
            const double v = word.toDouble(&ok);
            if (ok)
                values << v;
        }
    }
    return values;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("time"))
        return timeBoth();
    if (args.value(0) == QLatin1String("mem"))
        return memoryOf(args.value(1));

    const QByteArray timing = runSelf({u"time"_s});
    const QList<double> med = numbersAfter(timing, "median_ms");
    const QList<double> memPlayer = numbersAfter(runSelf({u"mem"_s, u"player"_s}), "peak_kb");
    const QList<double> memBare = numbersAfter(runSelf({u"mem"_s, u"bare"_s}), "peak_kb");
    const double launcherMb = launcherAtMenuMb();
    const double gameMb = gamePlayingMb();
    if (med.size() != 2 || memPlayer.size() != 2 || memBare.size() != 2) {
        std::printf("benchmark run failed:\n%s\n", timing.constData());
        return 2;
    }
    const QList<double> ratios = numbersAfter(timing, "median_ratio");
    const double ratio = ratios.value(0, 99);
    std::printf("movie to first command (%d warm runs each, interleaved)\n", kRuns);
    std::printf("  cold start    player %7.1f ms   bare view %7.1f ms   (each in a fresh process)\n",
                memPlayer[1], memBare[1]);
    std::printf("  median        player %7.1f ms   bare view %7.1f ms\n", med[0], med[1]);
    std::printf("  median of the paired ratios %.2f (limit 1.20)\n", ratio);
    std::printf("peak memory, process and engine helpers\n");
    std::printf("  player %.0f MB   bare view %.0f MB\n", memPlayer[0] / 1024, memBare[0] / 1024);
    std::printf("  launcher at its main menu %.0f MB   game 2 while played %.0f MB\n", launcherMb, gameMb);
    std::fflush(stdout);
    const bool met =
        ReportResult("player: movie to first command", QStringLiteral("%1 ms").arg(med[0], 0, 'f', 1),
                     QStringLiteral("%1 ms (bare web view)").arg(med[1], 0, 'f', 1), ratio, 1.2);
    return met ? 0 : 1;
}
