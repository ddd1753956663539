// The recorder and player against the test command's sound server: its default source is a steady
// tone (LUM_PULSE_TONE_HZ), its default sink a null sink.
#include "audio/modmci.h"
#include "audio/wavfile.h"
#include "filebytes.h"
#include "wavcheck.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Exercises recording and playback through free functions that act on one current device: opening
// a file or starting to record replaces what was open. Two MP3 files are made first with the
// staged encoder; the tests then record or play, wait, and check the mode text, the saved WAV or
// this process's streams as pactl lists them. The device outlives a test, so cleanup closes it and
// restores the recording limit. Pactl itself returns an empty array when the command fails or
// takes over ten seconds.
QByteArray Pactl(const QStringList& arguments)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return {};
    return pactl.readAllStandardOutput().trimmed();
}

// Streams this test program is playing on the sound server right now (other programs may play too).
int PlayingStreams()
{
    // When pactl fails the listing is empty, which counts as 0 streams.
    const QByteArray listing = Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    // The quotes are part of the match: without the closing one, process 12 would also match 123.
    const QByteArray ours =
        "application.process.id = \"" + QByteArray::number(QCoreApplication::applicationPid()) + '"';
    int count = 0;
    // Entries begin with "Sink Input #" and a number, so splitting at # puts each stream's
    // properties into a block of its own.
    for (const QByteArray& block : listing.split('#'))
        if (block.contains(ours))
            ++count;
    return count;
}

} // namespace

class TestMci : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Both files are made once in initTestCase. One second is short enough to play to its end;
    // twenty seconds are still playing when a test interrupts them.
    QString shortMp3;
    QString longMp3;

    // Writes a 660 Hz tone as WAV and has the encoder turn it into an MP3. An empty string means
    // that either step failed; initTestCase checks for it.
    QString MakeMp3(const QString& name, double seconds)
    {
        const QString wav = dir.filePath(name + QStringLiteral(".wav"));
        const QString mp3 = dir.filePath(name + QStringLiteral(".mp3"));
        QFile file(wav);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(MakeWavFile(SineU8(44100, 660.0, seconds), 1, 44100, 8));
        // Closing flushes what is still buffered, so the encoder, a separate process, finds the
        // whole WAV.
        file.close();
        const QString encoder = QStringLiteral(LUM_STAGE "/LUMcreator/encoder/mp3enc");
        if (QProcess::execute(encoder, {wav, mp3}) != 0)
            return {};
        return mp3;
    }

    // Records for about the given time and returns the saved WAV file.
    QByteArray RecordFor(int milliseconds)
    {
        if (!StartRecording())
            return {};
        QTest::qWait(milliseconds);
        StopDevice();
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        // Removes an earlier take, so that the bytes returned can come from this recording alone.
        QFile::remove(path);
        if (!SaveRecording(path))
            return {};
        // Closing comes after the save because SaveRecording fails when no recorder is open.
        CloseDevice();
        return ReadBytes(path);
    }

private slots:
    // Qt Test runs none of the tests when this function fails, so a missing sound server, source
    // or encoder is reported once here and not as a string of unrelated failures.
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("PULSE_SERVER"),
                 "run under the test command's sound server (scripts/services.sh)");
        QVERIFY2(!QMediaDevices::defaultAudioInput().isNull(), "the sound server offers no recording source");
        QVERIFY(dir.isValid());
        shortMp3 = MakeMp3(QStringLiteral("short"), 1.0);
        longMp3 = MakeMp3(QStringLiteral("long"), 20.0);
        QVERIFY(!shortMp3.isEmpty());
        QVERIFY(!longMp3.isEmpty());
    }

    // Runs after each test, also after one that failed halfway, so neither an open device nor the
    // 400 ms limit set by one test reaches the next.
    void cleanup()
    {
        CloseAllDevices();
        SetRecordingLimit(DefaultRecordingLimitMs);
    }

    // With nothing open, the calls that need a device return false and the save creates no file,
    // while CloseAllDevices succeeds because having nothing to close is no failure.
    void modeWithNothingOpenIsFail()
    {
        QCOMPARE(GetDeviceMode(), QStringLiteral("Fail"));
        QVERIFY(!StopDevice());
        QVERIFY(!PlayDevice());
        QVERIFY(!CloseDevice());
        QVERIFY(!SetRecordFormat());
        QVERIFY(!SaveRecording(dir.filePath(QStringLiteral("nothing.wav"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nothing.wav"))));
        QVERIFY(CloseAllDevices());
    }

    void recordingOneSecondSavesWavInRecordingFormat()
    {
        QVERIFY(StartRecording());
        QCOMPARE(GetDeviceMode(), QStringLiteral("recording"));
        QTest::qWait(1000);
        QCOMPARE(GetDeviceMode(), QStringLiteral("recording"));
        QVERIFY(StopDevice());
        QCOMPARE(GetDeviceMode(), QStringLiteral("stopped"));
        const QString path = dir.filePath(QStringLiteral("0001.wav"));
        QVERIFY(SaveRecording(path));
        QVERIFY(CloseDevice());
        QCOMPARE(GetDeviceMode(), QStringLiteral("Fail"));

        const WavInfo wav = ParseWav(ReadBytes(path));
        QVERIFY(wav.valid);
        QCOMPARE(wav.format, 1);
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.bits, 8);
        QCOMPARE(wav.sampleRate, 44100);
        QCOMPARE(wav.blockAlign, 1);
        QCOMPARE(wav.byteRate, 44100);
        // A byte is one sample here, so the bounds below are 26460 and 66150 bytes, or 0.6 and 1.5
        // seconds.
        qInfo("recorded %lld bytes in about one second", qlonglong(wav.data.size()));
        // About one second: capture starts a little after the call and arrives in blocks.
        QVERIFY2(wav.data.size() >= 44100 * 6 / 10 && wav.data.size() <= 44100 * 15 / 10,
                 qPrintable(QStringLiteral("%1 bytes").arg(wav.data.size())));
    }

    void recordedToneComesBack()
    {
        // An unset or non-numeric variable gives 0, which leads to the skip below.
        const double tone = qEnvironmentVariableIntValue("LUM_PULSE_TONE_HZ");
        if (tone <= 0)
            QSKIP("the sound server gives no test tone");
        const WavInfo wav = ParseWav(RecordFor(1000));
        QVERIFY(wav.valid);
        QVERIFY(wav.data.size() > 4410);
        const double atTone = TonePower(wav.data, 44100, tone);
        QVERIFY2(atTone > 0.01, qPrintable(QString::number(atTone)));
        // Neither 2.3 times the tone nor the tone divided by 2.1 is a harmonic of it, so slight
        // distortion in the capture would not put power at these two frequencies.
        QVERIFY(atTone > 50 * TonePower(wav.data, 44100, tone * 2.3));
        QVERIFY(atTone > 50 * TonePower(wav.data, 44100, tone / 2.1));
    }

    void theRecordingReportsItsLengthAndLevel()
    {
        QVERIFY(hasRecordingInput());
        // The signal carries the length so far in milliseconds and then the peak level, where 1.0
        // is full scale. The spy is attached before the start so that it also sees the first
        // report.
        QSignalSpy captured(RecordingMonitor::instance(), &RecordingMonitor::captured);
        QVERIFY(StartRecording());
        // The emptiness check must come first, because last() needs at least one report.
        QTRY_VERIFY_WITH_TIMEOUT(!captured.isEmpty() && captured.last().at(0).toLongLong() >= 600, 5000);
        StopDevice();
        // Starting at -1 lets a first report of 0 ms pass. Lengths may repeat but not go back.
        qint64 length = -1;
        double loudest = 0.0;
        for (const QList<QVariant>& report : std::as_const(captured)) {
            QVERIFY(report.at(0).toLongLong() >= length);
            length = report.at(0).toLongLong();
            loudest = std::max(loudest, report.at(1).toDouble());
        }
        // The tone plays at half of full scale.
        if (qEnvironmentVariableIntValue("LUM_PULSE_TONE_HZ") > 0)
            QVERIFY2(loudest > 0.4 && loudest < 0.6, qPrintable(QString::number(loudest)));
        // The length told is what the save keeps.
        const QString path = dir.filePath(QStringLiteral("reported.wav"));
        QVERIFY(SaveRecording(path));
        const WavInfo wav = ParseWav(ReadBytes(path));
        // Turns samples into whole milliseconds, for example 26460 * 1000 / 44100 = 600. An exact
        // match means that no sound was added to the recording after the last report.
        QCOMPARE(qint64(wav.data.size()) * 1000 / 44100, length);
    }

    void recordingStopsByItselfAtTheLimit()
    {
        SetRecordingLimit(400);
        QVERIFY(StartRecording());
        QCOMPARE(GetDeviceMode(), QStringLiteral("recording"));
        QTRY_COMPARE_WITH_TIMEOUT(GetDeviceMode(), QStringLiteral("stopped"), 5000);
        // Whatever comes after the limit is not kept, however late the Stop.
        QTest::qWait(600);
        // Stopping a recorder that the limit has already stopped still succeeds, so a caller need
        // not check the mode first.
        QVERIFY(StopDevice());
        const QString path = dir.filePath(QStringLiteral("limit.wav"));
        QVERIFY(SaveRecording(path));
        const WavInfo wav = ParseWav(ReadBytes(path));
        QVERIFY(wav.valid);
        // This is exactly 17640 bytes, so a block of sound that crosses the limit has to be cut at
        // it, neither kept whole nor dropped whole.
        QCOMPARE(wav.data.size(), 400 * 44100 / 1000);
    }

    void limitIsFiveMinutesByDefault() { QCOMPARE(RecordingLimit(), 300000); }

    void mp3PlaysToItsEnd()
    {
        QVERIFY(OpenMediaFile(shortMp3));
        QCOMPARE(GetDeviceMode(), QStringLiteral("stopped"));
        QVERIFY(PlayDevice());
        QTRY_COMPARE_WITH_TIMEOUT(GetDeviceMode(), QStringLiteral("playing"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(PlayingStreams() >= 1, 5000);
        // Compares the beginning of the text, so a longer mode that starts with "playing" also
        // counts as still playing.
        QTRY_VERIFY_WITH_TIMEOUT(!GetDeviceMode().startsWith(QStringLiteral("playing")), 15000);
        QCOMPARE(GetDeviceMode(), QStringLiteral("stopped"));
        // Played again, it starts from the beginning.
        QVERIFY(PlayDevice());
        QTRY_COMPARE_WITH_TIMEOUT(GetDeviceMode(), QStringLiteral("playing"), 5000);
        QVERIFY(StopDevice());
        QCOMPARE(GetDeviceMode(), QStringLiteral("stopped"));
        QVERIFY(CloseDevice());
        QCOMPARE(GetDeviceMode(), QStringLiteral("Fail"));
        // The stream may leave the sound server a little after CloseDevice returns, hence the
        // poll.
        QTRY_COMPARE_WITH_TIMEOUT(PlayingStreams(), 0, 5000);
    }

    // No CloseDevice comes between playing and recording: StartRecording has to end the player
    // itself. The file lasts 20 seconds and the two polls take at most 10, so the stream cannot
    // have disappeared because the music ended.
    void recordingWhilePlayingClosesThePlayer()
    {
        QVERIFY(OpenMediaFile(longMp3));
        QVERIFY(PlayDevice());
        QTRY_VERIFY_WITH_TIMEOUT(PlayingStreams() >= 1, 5000);
        QCOMPARE(GetDeviceMode(), QStringLiteral("playing"));
        QVERIFY(StartRecording());
        QCOMPARE(GetDeviceMode(), QStringLiteral("recording"));
        QTRY_COMPARE_WITH_TIMEOUT(PlayingStreams(), 0, 5000);
        QTest::qWait(500);
        QVERIFY(StopDevice());
        const QString path = dir.filePath(QStringLiteral("after-play.wav"));
        QVERIFY(SaveRecording(path));
        QVERIFY(ParseWav(ReadBytes(path)).valid);
    }

    void openingAFileEndsARecordingWithoutSavingIt()
    {
        QVERIFY(StartRecording());
        QTest::qWait(300);
        QVERIFY(OpenMediaFile(shortMp3));
        QCOMPARE(GetDeviceMode(), QStringLiteral("stopped"));
        // The open device is now the player: there is no recording left to save.
        QVERIFY(!SaveRecording(dir.filePath(QStringLiteral("lost.wav"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("lost.wav"))));
    }

    void openingAMissingFileFails()
    {
        QVERIFY(OpenMediaFile(shortMp3));
        QVERIFY(!OpenMediaFile(dir.filePath(QStringLiteral("missing.mp3"))));
        // The open closed what was open before it failed.
        QCOMPARE(GetDeviceMode(), QStringLiteral("Fail"));
        // The short path of a file that does not exist is empty.
        QVERIFY(GetMciShortPath(dir.filePath(QStringLiteral("missing.mp3"))).isEmpty());
    }

    // The folder has capitals and a space, and the extension is in capitals. Where the file system
    // tells case apart, a path changed to lower case would no longer find the file.
    void pathsKeepTheirCase()
    {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Game2 Voice")));
        const QString path = dir.filePath(QStringLiteral("Game2 Voice/0007.MP3"));
        QVERIFY(QFile::copy(shortMp3, path));
        const QString shortPath = GetMciShortPath(path);
        QVERIFY(shortPath.endsWith(QStringLiteral("Game2 Voice/0007.MP3")));
        QVERIFY(OpenMediaFile(path));
        QVERIFY(PlayDevice());
        QTRY_COMPARE_WITH_TIMEOUT(GetDeviceMode(), QStringLiteral("playing"), 5000);
    }

    // An open player does not accept the recording format. OpenRecorder replaces the player, and
    // the recorder it opens is stopped, not recording.
    void setRecordFormatNeedsTheRecorder()
    {
        QVERIFY(OpenMediaFile(shortMp3));
        QVERIFY(!SetRecordFormat());
        QVERIFY(OpenRecorder());
        QVERIFY(SetRecordFormat());
        QCOMPARE(GetDeviceMode(), QStringLiteral("stopped"));
    }

    // The type follows from the path text alone, so the rows need no files. The case of the
    // extension does not matter, but the dot does, as "navi" shows.
    void deviceTypeFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("capital AVI") << QStringLiteral("/music/Clip.AVI") << QStringLiteral("AviVideo");
        QTest::newRow("small avi") << QStringLiteral("/music/clip.avi") << QStringLiteral("AviVideo");
        QTest::newRow("mixed Avi") << QStringLiteral("clip.Avi") << QStringLiteral("AviVideo");
        QTest::newRow("mp3") << QStringLiteral("/music/bgm.mp3") << QStringLiteral("MPEGVideo");
        QTest::newRow("ending in avi without a dot")
            << QStringLiteral("/music/navi") << QStringLiteral("MPEGVideo");
        QTest::newRow("wav") << QStringLiteral("0001.wav") << QStringLiteral("MPEGVideo");
    }

    void deviceTypeFollowsTheExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QCOMPARE(GetDeviceType(path), type);
    }
};

QTEST_GUILESS_MAIN(TestMci)
#include "tst_mci.moc"
