// Times the editor's encoder on a 60-second recording (8-bit unsigned mono, 44100 Hz, as the recorder
// saves it) against the lame command line at the same bit rate, alternating the two, and reports the
// median of the time ratios. Exit status 1 when the median ratio is above 1.0.
#include "audio/mp3encoder.h"
#include "audio/wavfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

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

double TimeRun(const QString& program, const QStringList& arguments)
{
    QElapsedTimer timer;
    QProcess process;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().constData());
        return -1.0;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("recording.wav"));
    QFile file(wav);
    if (!file.open(QIODevice::WriteOnly) || file.write(MakeWavFile(SpeechLike(60), 1, 44100, 8)) < 0)
        return 2;
    file.close();

    const QString ours = Mp3EncoderPath(QStringLiteral(LUM_STAGE "/LUMcreator/"));
    // Our encoder writes mono at 64 kbit/s; lame is given the same bit rate and mode, its own defaults
    // otherwise, and once more with the same quality setting as ours.
    const QStringList lameDefault = {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("64"),
                                     QStringLiteral("-m"), QStringLiteral("m")};
    const QStringList lameQ5 = lameDefault + QStringList{QStringLiteral("-q"), QStringLiteral("5")};

    std::vector<double> ratio, ratioQ5, oursTimes, lameTimes, lameQ5Times;
    TimeRun(ours, {wav, dir.filePath(QStringLiteral("warm.mp3"))});
    for (int i = 0; i < rounds; ++i) {
        const double a = TimeRun(ours, {wav, dir.filePath(QStringLiteral("ours.mp3"))});
        const double b = TimeRun(QStringLiteral("lame"),
                                 lameDefault + QStringList{wav, dir.filePath(QStringLiteral("lame.mp3"))});
        const double c = TimeRun(QStringLiteral("lame"),
                                 lameQ5 + QStringList{wav, dir.filePath(QStringLiteral("lameq5.mp3"))});
        if (a <= 0 || b <= 0 || c <= 0)
            return 2;
        oursTimes.push_back(a);
        lameTimes.push_back(b);
        lameQ5Times.push_back(c);
        ratio.push_back(a / b);
        ratioQ5.push_back(a / c);
    }
    const double median = Median(ratio);
    std::printf("60 s 8-bit mono 44100 Hz, %d rounds\n", rounds);
    std::printf("mp3enc              median %.3f s\n", Median(oursTimes));
    std::printf("lame -b 64 -m m     median %.3f s\n", Median(lameTimes));
    std::printf("lame -b 64 -m m -q 5 median %.3f s\n", Median(lameQ5Times));
    std::printf("median ratio mp3enc / lame -b 64 -m m:      %.3f (target <= 1.0)\n", median);
    std::printf("median ratio mp3enc / lame -b 64 -m m -q 5: %.3f\n", Median(ratioQ5));
    return median <= 1.0 ? 0 : 1;
}
