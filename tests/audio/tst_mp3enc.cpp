// The encoder program as the editor starts it: WAV in, MP3 out, never a half-written MP3.
#include "audio/mp3encoder.h"
#include "audio/wavfile.h"
#include "filebytes.h"
#include "wavcheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Runs the staged encoder as a separate process and judges it by what a caller can see: exit code,
// error text, the MP3 and any .part file beside it. Inputs are built in memory, written to a
// temporary directory and handed to Encode; where an MP3 should result, lame may decode it for
// closer checks. Tests that watch or interrupt a run start their own QProcess, because Encode
// returns only when the run is over. Tests that look for .part files use their own subfolders, so
// a leftover belongs to the run being checked.
const QString EditorFolder = QStringLiteral(LUM_STAGE "/LUMcreator/");

// Interleaved samples of a sine, the same on every channel.
QByteArray Samples(int bits, int channels, int rate, double frequency, double seconds)
{
    const QByteArray mono = SineU8(rate, frequency, seconds);
    QByteArray out;
    for (char c : mono) {
        for (int ch = 0; ch < channels; ++ch) {
            if (bits == 8) {
                out.append(c);
            } else {
                char b[2];
                // Moves unsigned 8-bit samples to signed 16-bit: 128 becomes 0, 0 becomes -32768
                // and 255 becomes 32512.
                qToLittleEndian(qint16((int(quint8(c)) - 128) * 256), b);
                out.append(b, 2);
            }
        }
    }
    return out;
}

struct Run
{
    // Stays -1 when the program does not start, crashes or runs for over a minute. Tests of a
    // refusal therefore ask for a code above 0, which such a run cannot give.
    int exitCode = -1;
    QByteArray errors;
};

// Passes both paths as separate arguments with no shell in between. If the minute runs out, the
// QProcess destructor kills the encoder on return.
Run Encode(const QString& wav, const QString& mp3)
{
    QProcess process;
    process.start(Mp3EncoderPath(EditorFolder), {wav, mp3});
    Run run;
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    return run;
}

// Decodes an MP3 with the reference decoder to check what came out.
WavInfo Decode(const QString& mp3, const QString& wav)
{
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("--decode"), mp3, wav});
    // A failed decode gives a default WavInfo; the tests look at its valid field before they use
    // the rest.
    if (!lame.waitForFinished(60000) || lame.exitCode() != 0)
        return {};
    return ParseWav(ReadBytes(wav));
}

// Lists the temporary files in the MP3's folder. The pattern depends on the ending alone, so the
// encoder is free to choose the rest of the name.
QStringList PartFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files);
}

} // namespace

class TestMp3Enc : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Without this check an encoder that was not staged would show up as exit code -1 in one test
    // after another.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY2(QFileInfo(Mp3EncoderPath(EditorFolder)).isExecutable(), "the encoder is not staged");
    }

    // The rows pair each sample size with each channel count and use three sample rates. The rate
    // and the channel count must come back unchanged from decoding.
    void encodesPcmWav_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::newRow("recording format, 8-bit mono 44100 Hz") << 8 << 1 << 44100;
        QTest::newRow("16-bit mono 22050 Hz") << 16 << 1 << 22050;
        QTest::newRow("16-bit stereo 44100 Hz") << 16 << 2 << 44100;
        QTest::newRow("8-bit stereo 48000 Hz") << 8 << 2 << 48000;
    }

    void encodesPcmWav()
    {
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        const double seconds = 2.0;
        // The row's name becomes its folder, which keeps the files of the four rows apart.
        const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/0003.wav");
        const QString mp3 = folder + QStringLiteral("/0003.mp3");
        QVERIFY(
            WriteBytes(wav, MakeWavFile(Samples(bits, channels, rate, 440, seconds), channels, rate, bits)));

        const Run run = Encode(wav, mp3);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QVERIFY(PartFiles(folder).isEmpty());
        // Encoding leaves the WAV in place; deleting it is not the encoder's task.
        QVERIFY(QFile::exists(wav));

        const WavInfo decoded = Decode(mp3, folder + QStringLiteral("/decoded.wav"));
        QVERIFY(decoded.valid);
        QCOMPARE(decoded.sampleRate, rate);
        QCOMPARE(decoded.channels, channels);
        // Bytes divided by bytes per frame and by frames per second: 352800 bytes of 16-bit stereo
        // at 44100 Hz are 352800 / 4 / 44100 = 2 seconds.
        const double decodedSeconds = double(decoded.data.size()) / decoded.blockAlign / decoded.sampleRate;
        // MP3 adds encoder delay and padding to whole frames: a few tens of milliseconds.
        QVERIFY2(decodedSeconds >= seconds && decodedSeconds < seconds + 0.2,
                 qPrintable(QString::number(decodedSeconds)));
    }

    void toneSurvivesEncoding()
    {
        const QString wav = dir.filePath(QStringLiteral("tone.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 1.0), 1, 44100, 8)));
        QCOMPARE(Encode(wav, mp3).exitCode, 0);
        const WavInfo decoded = Decode(mp3, dir.filePath(QStringLiteral("tone-decoded.wav")));
        QVERIFY(decoded.valid);
        QCOMPARE(decoded.bits, 16);
        // Back to 8-bit unsigned for the tone measure.
        QByteArray u8;
        // The shift keeps the high byte, -128 to 127, and adding 128 makes it 0 to 255. The
        // condition i + 1 < size() keeps the two-byte read inside the data.
        for (qsizetype i = 0; i + 1 < decoded.data.size(); i += 2)
            u8.append(char(quint8((qFromLittleEndian<qint16>(decoded.data.constData() + i) >> 8) + 128)));
        // MP3 is lossy and shifts the sound in time, so the power of the tone is compared and not
        // the samples.
        const double atTone = TonePower(u8, 44100, 440);
        QVERIFY(atTone > 0.01);
        QVERIFY(atTone > 100 * TonePower(u8, 44100, 1000));
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Tells a missing file from an empty one, since the content is empty in both rows.
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("text file") << QByteArray("這不是錄音\r\nnot a recording\r\n") << true;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("RIFF but not WAVE") << QByteArray("RIFF\x04\x00\x00\x00AVI ", 12) << true;
        QByteArray noData = MakeWavFile(QByteArray(), 1, 44100, 8);
        // A WAV without samples ends in the 8-byte header of its data chunk, so this cut takes
        // away exactly that chunk.
        noData.chop(8);
        noData.replace(4, 4, QByteArray("\x24\x00\x00\x00", 4));
        QTest::newRow("WAV without data chunk") << noData << true;
        QTest::newRow("WAV without sound") << MakeWavFile(QByteArray(), 1, 44100, 8) << true;
        QByteArray float32 = MakeWavFile(QByteArray(400, '\0'), 1, 44100, 32);
        // Offset 20 is the low byte of the format tag: 12 bytes of RIFF header and 8 bytes of fmt
        // chunk header come before it.
        float32[20] = 3; // IEEE float
        QTest::newRow("32-bit float WAV") << float32 << true;
    }

    void refusesBadInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        // Hashing the row's name gives a folder name made of plain digits, one folder for each
        // row.
        const QString folder =
            dir.filePath(QStringLiteral("bad-") + QString::number(qHash(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/0001.wav");
        const QString mp3 = folder + QStringLiteral("/0001.mp3");
        if (exists)
            QVERIFY(WriteBytes(wav, content));

        const Run run = Encode(wav, mp3);
        QVERIFY(run.exitCode > 0);
        // The message has to name the input. The path is compared in the file system's encoding,
        // the form in which the encoder received it.
        QVERIFY(run.errors.contains(QFile::encodeName(wav)));
        QVERIFY(!QFile::exists(mp3));
        QVERIFY(PartFiles(folder).isEmpty());
    }

    // The target must keep its old bytes when the input is refused, so the encoder may not empty
    // or replace it before it has a finished result.
    void failedRunLeavesAnOlderMp3Untouched()
    {
        const QString wav = dir.filePath(QStringLiteral("notes.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("older.mp3"));
        QVERIFY(WriteBytes(wav, "just some notes"));
        QVERIFY(WriteBytes(mp3, "an older recording"));
        QVERIFY(Encode(wav, mp3).exitCode > 0);
        QCOMPARE(ReadBytes(mp3), QByteArray("an older recording"));
    }

    void unwritableTargetFailsWithMessage()
    {
        const QString wav = dir.filePath(QStringLiteral("ok.wav"));
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 0.2), 1, 44100, 8)));
        // This folder is not created, so the run fails on the output although its input is good.
        const QString mp3 = dir.filePath(QStringLiteral("no-such-folder/0001.mp3"));
        const Run run = Encode(wav, mp3);
        QVERIFY(run.exitCode > 0);
        QVERIFY(!run.errors.isEmpty());
        QVERIFY(!QFile::exists(mp3));
    }

    void mp3AppearsOnlyWhenComplete()
    {
        const QString folder = dir.filePath(QStringLiteral("watch"));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/long.wav");
        const QString mp3 = folder + QStringLiteral("/long.mp3");
        // Two minutes of sound keep the encoder busy long enough for the loop below to catch the
        // .part file.
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 120.0), 1, 44100, 8)));

        QProcess process;
        process.start(Mp3EncoderPath(EditorFolder), {wav, mp3});
        QVERIFY(process.waitForStarted());
        // Stays -1 if no poll finds the MP3. That is allowed, because the file may appear between
        // the last poll and the end of the process.
        qint64 firstSeenSize = -1;
        bool sawPart = false;
        while (process.state() != QProcess::NotRunning) {
            if (!sawPart)
                sawPart = !PartFiles(folder).isEmpty();
            const QFileInfo info(mp3);
            if (firstSeenSize < 0 && info.exists())
                firstSeenSize = info.size();
            // Waits for at most a millisecond. The call also lets QProcess notice that the process
            // has ended; without it or an event loop, state() would not change and the loop would
            // not end.
            process.waitForFinished(1);
        }
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(sawPart);
        const qint64 finalSize = QFileInfo(mp3).size();
        QVERIFY(finalSize > 0);
        // An MP3 that was seen early must already have had its final size, which rules out a file
        // that grows under its final name.
        if (firstSeenSize >= 0)
            QCOMPARE(firstSeenSize, finalSize);
        QVERIFY(PartFiles(folder).isEmpty());
    }

    void killedEncoderLeavesNoMp3()
    {
        const QString folder = dir.filePath(QStringLiteral("killed"));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/long.wav");
        const QString mp3 = folder + QStringLiteral("/long.mp3");
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 600.0), 1, 44100, 8)));

        QProcess process;
        process.start(Mp3EncoderPath(EditorFolder), {wav, mp3});
        QVERIFY(process.waitForStarted());
        // The .part file proves that encoding is under way; a kill before that would say nothing
        // about half-written output.
        QTRY_VERIFY_WITH_TIMEOUT(!PartFiles(folder).isEmpty(), 10000);
        QTest::qWait(100);
        // On Unix this sends SIGKILL, which a process cannot catch, so the encoder has no chance
        // to tidy up. That is why the test looks for the MP3 and makes no demand about a .part
        // file.
        process.kill();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFile::exists(mp3));
    }

    // Inputs a stranger could hand the encoder, and what each must do.
    void sameFileForBothIsRefused_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("same path") << false;
        QTest::newRow("output is a link to the input") << true;
    }
    void sameFileForBothIsRefused()
    {
        QFETCH(bool, throughLink);
        const QString folder = dir.filePath(QStringLiteral("same-%1").arg(throughLink));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/0001.wav");
        const QByteArray bytes = MakeWavFile(SineU8(44100, 440, 0.2), 1, 44100, 8);
        QVERIFY(WriteBytes(wav, bytes));
        // The first row uses one path twice. The second gives the same file two names, which a
        // comparison of the path texts would not notice.
        QString mp3 = wav;
        if (throughLink) {
            mp3 = folder + QStringLiteral("/0001.mp3");
            QVERIFY(QFile::link(wav, mp3));
        }
        const Run run = Encode(wav, mp3);
        QVERIFY(run.exitCode > 0);
        QVERIFY(!run.errors.isEmpty());
        // Opening the output for writing would have emptied the input, so its bytes are compared
        // in full.
        QCOMPARE(ReadBytes(wav), bytes);
        QVERIFY(PartFiles(folder).isEmpty());
    }

    void endlessInputIsBounded()
    {
        const QString folder = dir.filePath(QStringLiteral("endless"));
        QVERIFY(QDir().mkpath(folder));
        // A header whose length is left open, then more silence than any recording holds.
        QByteArray header = MakeWavFile(QByteArray(), 1, 44100, 8);
        // The data length is the last field of a WAV without samples, hence the offset size() - 4.
        header.replace(header.size() - 4, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
        const QString wav = folder + QStringLiteral("/long.wav");
        QFile file(wav);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(header), header.size());
        // Extending the file adds zero bytes without building them in memory: 310 * 44100 =
        // 13671000, ten seconds more than the default recording limit of five minutes.
        QVERIFY(file.resize(header.size() + 310LL * 44100));
        file.close();
        const QString mp3 = folder + QStringLiteral("/0001.mp3");
        const Run run = Encode(wav, mp3);
        QVERIFY(run.exitCode > 0);
        QVERIFY(run.errors.contains("longer"));
        QVERIFY(!QFile::exists(mp3));
        QVERIFY(PartFiles(folder).isEmpty());
    }

    // Only a regular file is read: a pipe without a writer or a device is refused at once.
    void refusesInputsThatAreNotFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe without a writer") << QStringLiteral("fifo");
        QTest::newRow("link to an endless device") << QStringLiteral("zero");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("standard input from a pipe") << QStringLiteral("stdin");
    }
    void refusesInputsThatAreNotFiles()
    {
        QFETCH(QString, kind);
        const QString folder =
            dir.filePath(QStringLiteral("notfile-") + QString::number(qHash(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(folder));
        QString wav = folder + QStringLiteral("/0001.wav");
        const QString mp3 = folder + QStringLiteral("/0001.mp3");
        // Started here and not through Encode, because the shell case needs another program and a
        // run that blocks should fail after ten seconds, not a minute.
        QProcess process;
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(wav).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), wav));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(wav));
        if (kind == QLatin1String("stdin")) {
            wav = QStringLiteral("/dev/stdin");
            // The words after the script become $0, $1 and $2, so the shell does not interpret the
            // paths themselves. The exit code of a pipeline is that of its last command, here the
            // encoder.
            process.start(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("cat /dev/zero | \"$0\" \"$1\" \"$2\""),
                           Mp3EncoderPath(EditorFolder), wav, mp3});
        } else {
            process.start(Mp3EncoderPath(EditorFolder), {wav, mp3});
        }
        // A plain open of a pipe for reading blocks until a writer comes, and a device without an
        // end can be read forever. Ending in time shows that the kind of input was checked.
        QVERIFY2(process.waitForFinished(10000), "the encoder waited on its input");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() > 0);
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(errors.contains(QFile::encodeName(wav)), errors.constData());
        QVERIFY(!QFile::exists(mp3));
        QVERIFY(PartFiles(folder).isEmpty());
    }

    void terminatedEncoderRemovesItsTemporaryFile_data()
    {
        QTest::addColumn<bool>("interrupt");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("SIGINT") << true;
    }
    void terminatedEncoderRemovesItsTemporaryFile()
    {
        QFETCH(bool, interrupt);
        const QString folder = dir.filePath(QStringLiteral("terminated-%1").arg(interrupt));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/long.wav");
        // At 290 seconds the sound is long enough to be interrupted, yet shorter than the 310
        // seconds that endlessInputIsBounded expects to be refused.
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 290.0), 1, 44100, 8)));
        QProcess process;
        process.start(Mp3EncoderPath(EditorFolder), {wav, folder + QStringLiteral("/long.mp3")});
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!PartFiles(folder).isEmpty(), 10000);
        ::kill(pid_t(process.processId()), interrupt ? SIGINT : SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        // QProcess reports death by a signal as CrashExit. The encoder must therefore remove its
        // file and then still die of the signal; ending with an exit code of its own would fail
        // here.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(PartFiles(folder).isEmpty());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/long.mp3")));
    }

    void shortDataIsReported()
    {
        const QString folder = dir.filePath(QStringLiteral("short"));
        QVERIFY(QDir().mkpath(folder));
        QByteArray bytes = MakeWavFile(SineU8(44100, 440, 0.5), 1, 44100, 8);
        // The 22094 bytes are cut to 11047, which leaves 11003 of the 22050 samples declared.
        bytes.chop(bytes.size() / 2); // the header still declares the whole half second
        const QString wav = folder + QStringLiteral("/cut.wav");
        QVERIFY(WriteBytes(wav, bytes));
        const QString mp3 = folder + QStringLiteral("/cut.mp3");
        const Run run = Encode(wav, mp3);
        // Missing sound is a warning and not a failure: what is there gets encoded, and the
        // message names the file.
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.errors.contains(QFile::encodeName(wav)));
        QVERIFY(run.errors.contains("before the end"));
        QVERIFY(QFileInfo(mp3).size() > 0);
    }

    void longestFileNameIsWritten()
    {
        const QString folder = dir.filePath(QStringLiteral("longname"));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/in.wav");
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 0.2), 1, 44100, 8)));
        // The name is 247 + 4 = 251 characters, within the usual limit of 255 bytes. Adding
        // ".part" to it would make 256, so the temporary file needs a name that is not simply the
        // MP3's name with an ending added.
        const QString mp3 =
            folder + QLatin1Char('/') + QString(247, QLatin1Char('n')) + QStringLiteral(".mp3");
        const Run run = Encode(wav, mp3);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QVERIFY(QFileInfo(mp3).size() > 0);
        QVERIFY(PartFiles(folder).isEmpty());
    }

    void editorStartsTheEncoderWithoutWaiting()
    {
        // Names a shell would take apart or run; here they are plain file names.
        const QString folder = dir.filePath(QStringLiteral("Game 2 \"quoted\"; $(touch hacked)"));
        QVERIFY(QDir().mkpath(folder));
        const QString wav = folder + QStringLiteral("/0002 it's.wav");
        const QString mp3 = folder + QStringLiteral("/0002 it's.mp3");
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 1.0), 1, 44100, 8)));
        // A true result says that the encoder was started, not that it has finished, so the test
        // polls for the files afterwards.
        QVERIFY(StartMp3Encoder(EditorFolder, wav, mp3));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mp3), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(PartFiles(folder).isEmpty(), 10000);
        QVERIFY(Decode(mp3, dir.filePath(QStringLiteral("detached.wav"))).valid);
        QVERIFY(QFile::exists(wav));
        // A shell that ran the command in the folder name would create the file in its working
        // folder, so both the test's own and the encoder's folder are checked.
        QVERIFY(!QFile::exists(QStringLiteral("hacked")));
        QVERIFY(!QFile::exists(EditorFolder + QStringLiteral("encoder/hacked")));
    }

    void missingEncoderIsReported()
    {
        const QString wav = dir.filePath(QStringLiteral("ok2.wav"));
        QVERIFY(WriteBytes(wav, MakeWavFile(SineU8(44100, 440, 0.2), 1, 44100, 8)));
        // A missing program is known at the start, so the failure comes back in the Result, where
        // the caller can show it.
        const Result started = StartMp3Encoder(dir.filePath(QStringLiteral("nowhere/")), wav,
                                               dir.filePath(QStringLiteral("x.mp3")));
        QVERIFY(!started);
        // The reason names the program that is missing.
        QVERIFY2(started.error.contains(QStringLiteral("mp3enc")), qPrintable(started.error));
    }
};

QTEST_GUILESS_MAIN(TestMp3Enc)
#include "tst_mp3enc.moc"
