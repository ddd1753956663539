// The recording format as written to disk: the WAV header, and the conversion of captured sound of
// another format into 8-bit unsigned mono at 44100 Hz.
#include "audio/captureconverter.h"
#include "audio/wavfile.h"
#include "wavcheck.h"

#include <QtTest>
#include <cstring>

namespace {

// Checks the WAV writer and the capture converter on sound computed in memory. What MakeWavFile
// writes is read back with ParseWav, so the header and the samples are checked together. The
// converter is fed a sine built from a format, and its output is judged by length, by power at
// chosen frequencies and by the reported peak, or compared byte for byte with another conversion.
// Each test makes its own converters, so no state passes between tests.
QAudioFormat Format(QAudioFormat::SampleFormat sampleFormat, int channels, int rate)
{
    QAudioFormat format;
    format.setSampleFormat(sampleFormat);
    format.setChannelCount(channels);
    format.setSampleRate(rate);
    return format;
}

// A sine of the given frequency in the given format, the same on every channel.
QByteArray Sine(const QAudioFormat& format, double frequency, double seconds)
{
    QByteArray out;
    const int frames = int(format.sampleRate() * seconds);
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * M_PI * frequency * i / format.sampleRate());
        for (int c = 0; c < format.channelCount(); ++c) {
            switch (format.sampleFormat()) {
            case QAudioFormat::UInt8:
                // Unsigned 8-bit sound rests at 128. With v between -0.5 and 0.5 the bytes stay
                // between 65 and 192.
                out.append(char(quint8(std::lround(128 + 127 * v))));
                break;
            case QAudioFormat::Int16: {
                char b[2];
                qToLittleEndian(qint16(std::lround(32767 * v)), b);
                out.append(b, 2);
                break;
            }
            case QAudioFormat::Int32: {
                char b[4];
                qToLittleEndian(qint32(std::lround(2147483647.0 * v)), b);
                out.append(b, 4);
                break;
            }
            // Float is the one sample type the tests use that has no case above; its bytes are
            // copied in the host's order.
            default: {
                const float f = float(v);
                char b[4];
                std::memcpy(b, &f, 4);
                out.append(b, 4);
                break;
            }
            }
        }
    }
    return out;
}

} // namespace

class TestAudioFormat : public QObject
{
    Q_OBJECT

private slots:
    void wavHeaderHasTheRecordingFormat()
    {
        const QByteArray samples = SineU8(44100, 440, 0.25);
        const WavInfo wav = ParseWav(MakeWavFile(samples, 1, 44100, 8));
        QVERIFY(wav.valid);
        QCOMPARE(wav.format, 1);
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.sampleRate, 44100);
        // One mono 8-bit frame is one byte, so the byte rate equals the sample rate.
        QCOMPARE(wav.byteRate, 44100);
        QCOMPARE(wav.blockAlign, 1);
        QCOMPARE(wav.bits, 8);
        QCOMPARE(wav.data, samples);
    }

    void wavWithOddLengthIsPadded()
    {
        const QByteArray file = MakeWavFile(QByteArray(3, char(128)), 1, 44100, 8);
        // The header takes 44 bytes, and the 3 samples get one pad byte because RIFF chunks have
        // even length on disk. The length stored in the chunk leaves the pad out, so 3 samples are
        // read back.
        QCOMPARE(file.size(), 44 + 4);
        const WavInfo wav = ParseWav(file);
        QVERIFY(wav.valid);
        QCOMPARE(wav.data.size(), 3);
    }

    // The rows cover a format that needs no change, four sample types, both channel counts, and
    // rates below, at and above 44100 Hz.
    void convertsToEightBitMono44100_data()
    {
        QTest::addColumn<QAudioFormat>("input");
        QTest::newRow("recording format passes unchanged") << Format(QAudioFormat::UInt8, 1, 44100);
        QTest::newRow("16-bit stereo 48000 Hz") << Format(QAudioFormat::Int16, 2, 48000);
        QTest::newRow("float mono 22050 Hz") << Format(QAudioFormat::Float, 1, 22050);
        QTest::newRow("32-bit stereo 44100 Hz") << Format(QAudioFormat::Int32, 2, 44100);
        QTest::newRow("8-bit stereo 8000 Hz") << Format(QAudioFormat::UInt8, 2, 8000);
    }

    void convertsToEightBitMono44100()
    {
        QFETCH(QAudioFormat, input);
        const double tone = 440.0;
        const QByteArray captured = Sine(input, tone, 1.0);
        CaptureConverter converter;
        converter.SetInputFormat(input);
        const QByteArray out = converter.Convert(captured.constData(), captured.size());
        // One second in, one second out, short of at most the last input frame's worth.
        const int slack = 44100 / input.sampleRate() + 2;
        // For 8000 Hz the slack is 44100 / 8000 + 2 = 7 bytes; for 48000 Hz the integer division
        // gives 0, which leaves 2.
        QVERIFY2(qAbs(out.size() - 44100) <= slack, qPrintable(QString::number(out.size())));
        // The tone is kept and nothing else appears in its place.
        const double atTone = TonePower(out, 44100, tone);
        // A wrong rate would move the tone: frames at 48000 Hz taken as 44100 Hz would put 440 Hz
        // at about 404 Hz, and the power measured here would drop.
        QVERIFY(atTone > 0.05);
        QVERIFY(atTone > 100 * TonePower(out, 44100, 1000.0));
        QVERIFY(atTone > 100 * TonePower(out, 44100, 200.0));
        // The level is the loudest input sample: the sine at half of full scale.
        QVERIFY2(qAbs(converter.lastPeak() - 0.5) < 0.01, qPrintable(QString::number(converter.lastPeak())));
    }

    void levelOfSilenceIsZeroAndOfQuietNoiseIsNot()
    {
        CaptureConverter converter;
        converter.SetInputFormat(Format(QAudioFormat::Int16, 1, 44100));
        QByteArray silence(4410 * 2, '\0');
        converter.Convert(silence.constData(), silence.size());
        QCOMPARE(converter.lastPeak(), 0.0);
        // Noise 60 dB below full scale, which 8 bits would round to silence, still shows.
        QByteArray quiet = silence;
        // The step is 4 bytes, so every second 16-bit sample becomes 33 and the others stay 0. 33
        // / 32768 is about 0.001, the middle of the range checked below.
        for (qsizetype i = 0; i < quiet.size(); i += 4)
            qToLittleEndian(qint16(33), quiet.data() + i);
        converter.Convert(quiet.constData(), quiet.size());
        QVERIFY(converter.lastPeak() > 0.0009 && converter.lastPeak() < 0.0011);
    }

    // A stereo 16-bit frame is 4 bytes, so the first piece of 1 byte is not even a whole sample.
    // The converter has to carry leftover bytes and its resampling position from call to call, or
    // the joined output would differ from the single conversion.
    void piecesSplitAnywhereGiveTheSameResult()
    {
        const QAudioFormat input = Format(QAudioFormat::Int16, 2, 48000);
        const QByteArray captured = Sine(input, 300.0, 0.5);
        CaptureConverter whole;
        whole.SetInputFormat(input);
        const QByteArray expected = whole.Convert(captured.constData(), captured.size());

        CaptureConverter pieces;
        pieces.SetInputFormat(input);
        QByteArray out;
        // Piece sizes that split frames and samples.
        const int sizes[] = {1, 3, 7, 1000, 4095, 2};
        qsizetype at = 0;
        for (int i = 0; at < captured.size(); ++i) {
            const qsizetype n = qMin<qsizetype>(sizes[i % 6], captured.size() - at);
            out += pieces.Convert(captured.constData() + at, n);
            at += n;
        }
        QCOMPARE(out, expected);
    }
};

QTEST_GUILESS_MAIN(TestAudioFormat)
#include "tst_audioformat.moc"
