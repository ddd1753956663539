// Times the editor's encoder on a 60-second recording (8-bit unsigned mono, 44100 Hz, as the recorder
// saves it) against the lame command line at the same bit rate, mode and quality without ReplayGain,
// alternating the two, and reports the median of the time ratios and whether the two outputs are the
// same bytes. Exit status 1 when the median ratio is above 1.0.
#include "audio/mp3encoder.h"
#include "audio/wavfile.h"
#include "benchreport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Something like a voice: a gliding tone with harmonics, syllable-like bursts and some breath noise.
QByteArray SpeechLike(int seconds)
{
    QByteArray out;
    const int count = 44100 * seconds;
    out.reserve(count);
    QRandomGenerator random(7);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / 44100.0;
        const double pitch = 140.0 + 40.0 * std::sin(2.0 * M_PI * 0.7 * t);
        phase += 2.0 * M_PI * pitch / 44100.0;
        const double envelope = 0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t);
        const double voice = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
        const double noise = random.generateDouble() - 0.5;
        const double v = 0.3 * envelope * voice + 0.05 * noise;
        out.append(char(quint8(std::clamp(std::lround(128.0 + 127.0 * v), 0L, 255L))));
    }
    return out;
}

// Processor time (user and system) of the children this process has waited for so far, in seconds.
double ChildrenCpuSeconds()
{
    struct rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall time of one run of the program in seconds (cpu gets its processor time); -1 when it failed.
double TimeRun(const QString& program, const QStringList& arguments, double* cpu = nullptr)
{
    QElapsedTimer timer;
    QProcess process;
    const double cpuBefore = ChildrenCpuSeconds();
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return -1.0;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (cpu)
        *cpu = ChildrenCpuSeconds() - cpuBefore;
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// How many bytes of two files differ (and by how much their sizes do); -1 when one cannot be read.
qint64 DifferingBytes(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray x = fa.readAll(), y = fb.readAll();
    qint64 differing = std::abs(x.size() - y.size());
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
        differing += x[i] != y[i];
    return differing;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("recording.wav"));
    QFile file(wav);
    if (!file.open(QIODevice::WriteOnly) || file.write(MakeWavFile(SpeechLike(60), 1, 44100, 8)) < 0)
        return 2;
    file.close();

    const QString ours = Mp3EncoderPath(QStringLiteral(LUM_STAGE "/LUMcreator/"));
    // Like for like: our encoder writes mono at 64 kbit/s with LAME quality 5 and no ReplayGain
    // analysis; the command line is given exactly that.
    const QStringList lame = {QStringLiteral("--quiet"), QStringLiteral("-b"),
                              QStringLiteral("64"),      QStringLiteral("-m"),
                              QStringLiteral("m"),       QStringLiteral("-q"),
                              QStringLiteral("5"),       QStringLiteral("--noreplaygain")};
    const QString oursOut = dir.filePath(QStringLiteral("ours.mp3"));
    const QString lameOut = dir.filePath(QStringLiteral("lame.mp3"));

    std::vector<double> ratio, oursTimes, lameTimes, cpuRatio, oursCpu, lameCpu;
    TimeRun(ours, {wav, dir.filePath(QStringLiteral("warm.mp3"))});
    TimeRun(QStringLiteral("lame"), lame + QStringList{wav, dir.filePath(QStringLiteral("warm2.mp3"))});
    for (int i = 0; i < rounds; ++i) {
        // Which runs first alternates, so neither always meets the other's leftovers.
        double a = 0, b = 0, aCpu = 0, bCpu = 0;
        if (i % 2 == 0) {
            a = TimeRun(ours, {wav, oursOut}, &aCpu);
            b = TimeRun(QStringLiteral("lame"), lame + QStringList{wav, lameOut}, &bCpu);
        } else {
            b = TimeRun(QStringLiteral("lame"), lame + QStringList{wav, lameOut}, &bCpu);
            a = TimeRun(ours, {wav, oursOut}, &aCpu);
        }
        if (a <= 0 || b <= 0)
            return 2;
        oursTimes.push_back(a);
        lameTimes.push_back(b);
        ratio.push_back(a / b);
        oursCpu.push_back(aCpu);
        lameCpu.push_back(bCpu);
        if (aCpu > 0 && bCpu > 0)
            cpuRatio.push_back(aCpu / bCpu);
    }
    const double median = Median(ratio);
    const qint64 differing = DifferingBytes(oursOut, lameOut);
    std::printf("60 s 8-bit mono 44100 Hz, %d rounds\n", rounds);
    std::printf("mp3enc                                      median %.3f s\n", Median(oursTimes));
    std::printf("lame -b 64 -m m -q 5 --noreplaygain         median %.3f s\n", Median(lameTimes));
    std::printf("outputs: %lld and %lld bytes, %s\n", qint64(QFileInfo(oursOut).size()),
                qint64(QFileInfo(lameOut).size()),
                differing == 0 ? "byte for byte the same"
                               : qPrintable(QStringLiteral("%1 bytes differ").arg(differing)));
    // Processor time is what each encoder itself spends, whatever else the machine is doing.
    std::printf("processor time: mp3enc median %.3f s, lame median %.3f s, median ratio %.3f\n",
                Median(oursCpu), Median(lameCpu), cpuRatio.empty() ? 0.0 : Median(cpuRatio));
    std::printf("median ratio mp3enc / lame (wall time): %.3f (target <= 1.0)\n", median);
    const bool met = ReportResult(
        "mp3enc: 60 s recording", QStringLiteral("%1 s").arg(Median(oursTimes), 0, 'f', 3),
        QStringLiteral("%1 s (lame, same quality)").arg(Median(lameTimes), 0, 'f', 3), median, 1.0);
    return met ? 0 : 1;
}
