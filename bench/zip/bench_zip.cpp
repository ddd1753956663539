// Packing and unpacking a full game-2 working folder: ZipFolder against `zip -r -9 -q`, UnzipArchive
// against `unzip -q`, the same folder and archive for both, rounds alternating. Prints median times and
// the ratios ours / tool.

#include "audio/wavfile.h"
#include "benchreport.h"
#include "storage/modzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Shared by main for the running text. It buffers on its own, so main flushes it at the points
// where the text has to be out.
QTextStream out(stdout);

QByteArray utf8Bom(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Opening truncates a file that is already there. A short write counts as a failure just like a
// failed open.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Five seconds of 8-bit mono 44.1 kHz, a voice-like mix of tones and noise, as the recorder makes them.
QByteArray recording(int seed)
{
    // One byte per sample, 220500 in all.
    const int samples = 44100 * 5;
    // Seeding with the slot index gives each recording its own noise, and the same noise again on
    // the next run, so the input stays comparable between runs.
    QRandomGenerator random{quint32(seed)};
    QByteArray data(samples, Qt::Uninitialized);
    const double f1 = 120 + 7 * seed, f2 = 700 + 13 * seed;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / 44100;
        // The envelope swings between 0 and 1 three times a second, so loud and silent stretches
        // alternate.
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        // The tones reach at most 60 either way and the noise adds -6 to 6, as the upper bound of
        // bounded is exclusive. Around the 8-bit midpoint 128 the samples therefore stay within 62
        // to 194, inside the clamp.
        const double v = envelope * (40 * std::sin(2 * M_PI * f1 * t) + 20 * std::sin(2 * M_PI * f2 * t)) +
                         random.bounded(-6, 7);
        data[i] = char(std::clamp(128 + int(v), 0, 255));
    }
    return MakeWavFile(data, 1, 44100, 8);
}

// Expects work to end with a slash, because paths are joined by plain concatenation. Writes
// config.ini and four files for each of the 50 slots (text, answer, WAV, MP3), which makes the 201
// files main announces.
bool makeWorkFolder(const QString& work)
{
    const QString game = work + QStringLiteral("game2/");
    if (!QDir().mkpath(game) || !writeBytes(work + QStringLiteral("config.ini"), "[Main]\r\nGame=\"2\"\r\n"))
        return false;
    const QString characters = QStringLiteral(
        "日月金木水火土竹戈十大中一弓人心手口尸廿山女田卜翠嵐遊戲練習單字詞組句子詩文挑戰站書寫"
        "電腦輸入法");
    std::vector<QProcess*> encoders;
    for (int i = 0; i < 50; ++i) {
        // Texts and answers count from 0 but recordings from 1: the first pass writes Text0000,
        // Ans0000, 0001.wav and 0001.mp3, the last one Text0049 and 0050.mp3.
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString slot = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        // The string holds 48 characters, so the modulo starts again at the first one for i = 48.
        if (!writeBytes(game + QStringLiteral("Text") + number,
                        utf8Bom(characters.mid(i % characters.size(), 1))) ||
            !writeBytes(game + QStringLiteral("Ans") + number, utf8Bom(QStringLiteral("abc,abd"))) ||
            !writeBytes(game + slot + QStringLiteral(".wav"), recording(i)))
            return false;
        // QProcess cannot be copied or moved, so the vector holds pointers and each one is deleted
        // after its wait.
        auto* lame = new QProcess;
        lame->start(QStringLiteral("lame"), {QStringLiteral("--quiet"), game + slot + QStringLiteral(".wav"),
                                             game + slot + QStringLiteral(".mp3")});
        encoders.push_back(lame);
        // At most two encoders run at once. When the second has started, the older one is waited
        // for, and the newer goes on while the next recording is computed.
        if (encoders.size() >= 2) {
            encoders.front()->waitForFinished(60000);
            delete encoders.front();
            encoders.erase(encoders.begin());
        }
    }
    // The encoder of the last slot is still in the vector here.
    for (QProcess* lame : encoders) {
        lame->waitForFinished(60000);
        delete lame;
    }
    // The encoders' exit codes are not looked at; the last MP3 stands for all of them. Without
    // lame installed it is not there and the build reports failure.
    return QFileInfo::exists(game + QStringLiteral("0050.mp3"));
}

// True only when the tool started, ended by itself within 120 seconds and returned 0. A program
// that is not installed fails in waitForFinished.
bool runTool(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty; main
// runs at least one round. An even count averages the middle pair: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // atoi turns text that is no number into 0, which max then raises to one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir tmp;
    const QString work = tmp.path() + QStringLiteral("/work/");
    if (!makeWorkFolder(work)) {
        out << "could not build the working folder (are lame, zip and unzip installed?)\n";
        return 1;
    }
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(work + QStringLiteral("game2")).entryInfoList(QDir::Files))
        bytes += info.size();
    out << "working folder: 201 files, " << bytes / 1024 << " KiB; " << rounds << " rounds\n";
    out.flush();

    std::vector<double> ourZip, toolZip, ourUnzip, toolUnzip;
    const QString ours = tmp.path() + QStringLiteral("/ours.lum");
    const QString theirs = tmp.path() + QStringLiteral("/tool.zip");
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        // zip updates an archive that already exists, so a leftover from the previous round would
        // change the work being timed.
        QFile::remove(theirs);
        clock.start();
        // Archiving "." from inside the work folder stores names relative to it. The measured time
        // includes starting the process.
        if (!runTool(QStringLiteral("zip"),
                     {QStringLiteral("-r"), QStringLiteral("-9"), QStringLiteral("-q"), theirs,
                      QStringLiteral(".")},
                     work))
            return 1;
        toolZip.push_back(clock.nsecsElapsed() / 1e6);

        clock.start();
        if (!ZipFolder(work, ours, QString()))
            return 1;
        ourZip.push_back(clock.nsecsElapsed() / 1e6);

        // A new target for each round, as unzip asks before it overwrites existing files. Both
        // sides unpack the archive ZipFolder has just written.
        const QString toolTarget = tmp.path() + QStringLiteral("/unzip-tool-%1").arg(round);
        QDir().mkpath(toolTarget);
        clock.start();
        if (!runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), ours, QStringLiteral("-d"), toolTarget},
                     tmp.path()))
            return 1;
        toolUnzip.push_back(clock.nsecsElapsed() / 1e6);

        const QString ourTarget = tmp.path() + QStringLiteral("/unzip-ours-%1/").arg(round);
        clock.start();
        if (!UnzipArchive(ours, ourTarget, QString()))
            return 1;
        ourUnzip.push_back(clock.nsecsElapsed() / 1e6);
        // Removed after the clock was read, so the cleanup is in no measurement and unpacked
        // copies do not pile up.
        QDir(toolTarget).removeRecursively();
        QDir(ourTarget).removeRecursively();
    }
    // Below 1 means ours is faster: 210 ms against 200 ms gives 1.05, which is just the limit.
    const double zipRatio = median(ourZip) / median(toolZip);
    const double unzipRatio = median(ourUnzip) / median(toolUnzip);
    out << QStringLiteral("archive sizes: ours %1 KiB, zip tool %2 KiB\n")
               .arg(QFileInfo(ours).size() / 1024)
               .arg(QFileInfo(theirs).size() / 1024);
    out << QStringLiteral(
               "ZipFolder     median %1 ms   zip -r -9 -q  median %2 ms   ratio %3 (target <= 1.05)\n")
               .arg(median(ourZip), 0, 'f', 1)
               .arg(median(toolZip), 0, 'f', 1)
               .arg(zipRatio, 0, 'f', 3);
    out << QStringLiteral(
               "UnzipArchive  median %1 ms   unzip -q      median %2 ms   ratio %3 (target <= 1.05)\n")
               .arg(median(ourUnzip), 0, 'f', 1)
               .arg(median(toolUnzip), 0, 'f', 1)
               .arg(unzipRatio, 0, 'f', 3);
    out.flush();
    // Both results are reported before they are combined, so a missed first target does not
    // suppress the second line. The exit code is 0 only when both are met.
    const bool zipMet =
        ReportResult("zip: pack a project", QStringLiteral("%1 ms").arg(median(ourZip), 0, 'f', 1),
                     QStringLiteral("%1 ms (zip -r -9)").arg(median(toolZip), 0, 'f', 1), zipRatio, 1.05);
    const bool unzipMet =
        ReportResult("zip: unpack a project", QStringLiteral("%1 ms").arg(median(ourUnzip), 0, 'f', 1),
                     QStringLiteral("%1 ms (unzip)").arg(median(toolUnzip), 0, 'f', 1), unzipRatio, 1.05);
    return zipMet && unzipMet ? 0 : 1;
}
