// The spoken prompts: every question of games 2 and 3 has an MP3 in both voices that decodes to sound,
// and the prompt generator remakes only what changed.
#include "promptbuild.h"
#include "questionfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// LUM_STAGE has to be a string literal for the two parts to join at compile time; the closing
// slash lets file names be appended directly.
const QString GameData = QStringLiteral(LUM_STAGE "/data/GameData/");
// Samples quieter than this (about -36 dB below full scale) count as silence.
constexpr int SilenceLevel = 500;

// A file that decodes to pure silence has ok true and seconds 0, so a failed decode and a silent
// prompt can be told apart.
struct Sound
{
    bool ok = false;
    double seconds = 0; // from the first to the last sample above the silence level
};

// Decodes with the lame decoder and measures the span of sound in the 16-bit PCM it writes.
Sound measure(const QString& mp3, const QString& scratchWav)
{
    QProcess lame;
    lame.start(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), QStringLiteral("--decode"), mp3, scratchWav});
    // False from waitForFinished covers both a lame that could not start and one still running
    // after a minute. The exit status is tested before the exit code because the code means
    // nothing after a crash.
    if (!lame.waitForFinished(60000) || lame.exitStatus() != QProcess::NormalExit || lame.exitCode() != 0)
        return {};
    QFile f(scratchWav);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = f.readAll();
    if (!wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return {};
    int channels = 0, rate = 0, bits = 0;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt ") {
            channels = qFromLittleEndian<quint16>(wav.constData() + body + 2);
            rate = int(qFromLittleEndian<quint32>(wav.constData() + body + 4));
            bits = qFromLittleEndian<quint16>(wav.constData() + body + 14);
        } else if (id == "data") {
            // The format chunk has to come before the data: without it bits is still 0 and the
            // file is refused here. This also keeps the divisions below away from zero.
            if (bits != 16 || channels < 1 || rate <= 0)
                return {};
            // The stated size is cut to the bytes really present, so the loop cannot read past the
            // end. A frame is 2 bytes for each channel, so 1000 bytes of stereo hold 250 frames.
            const qsizetype frames = std::min<qsizetype>(size, wav.size() - body) / (2 * channels);
            qsizetype first = -1, last = -1;
            for (qsizetype i = 0; i < frames; ++i) {
                // Only the first channel is measured; the step of a whole frame passes over the
                // others.
                const qint16 s = qFromLittleEndian<qint16>(wav.constData() + body + i * 2 * channels);
                if (std::abs(int(s)) > SilenceLevel) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            Sound sound;
            sound.ok = true;
            // Both end samples count, so first 1000 and last 23049 at 22050 Hz give exactly 1 s.
            // Quiet stretches between them are included; only silence at the two ends is left out.
            sound.seconds = first < 0 ? 0 : double(last - first + 1) / rate;
            return sound;
        }
        pos = body + size + (size & 1);
    }
    return {};
}

// exitCode stays -1 when the generator does not start, crashes or runs out of time, so a test that
// expects 0 or 1 fails in those cases.
struct Generated
{
    int exitCode = -1;
    QString output;
};

// The caller writes q.txt and readings.txt into dir first. The voice folder and voice.state stay
// there between calls, so a later run with the same dir meets what the earlier one left.
Generated runPromptgen(const QString& dir, const QString& voice = QStringLiteral("yue"))
{
    QProcess p;
    // With both streams merged, a test finds a message in output whether it went to standard
    // output or standard error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(LUM_PROMPTGEN),
            {QStringLiteral("--questions"), dir + QStringLiteral("/q.txt"), QStringLiteral("--voice"), voice,
             QStringLiteral("--readings"), dir + QStringLiteral("/readings.txt"), QStringLiteral("--encoder"),
             QStringLiteral(LUM_MP3ENC), QStringLiteral("--out"), dir + QStringLiteral("/voice"),
             QStringLiteral("--state"), dir + QStringLiteral("/voice.state"), QStringLiteral("--jobs"),
             QStringLiteral("2")});
    Generated g;
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit)
        g.exitCode = p.exitCode();
    // Read even after a failed run, so that the test can print what the generator said.
    g.output = QString::fromUtf8(p.readAll());
    return g;
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    // Opening for writing empties an existing file, so the new text replaces the old. Writing an
    // empty text returns 0, which still counts as success.
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

// Maps each MP3's file name to its modification time. Two equal maps mean the same set of files
// with none rewritten in between; a folder that does not exist gives an empty map.
QHash<QString, QDateTime> modified(const QString& folder)
{
    QHash<QString, QDateTime> times;
    for (const QFileInfo& fi : QDir(folder).entryInfoList({QStringLiteral("*.mp3")}, QDir::Files))
        times.insert(fi.fileName(), fi.lastModified());
    return times;
}

} // namespace

// QTest runs the private slots in the order they are declared, and a slot ending in _data supplies
// the rows for the slot of the same name.
class TestPrompts : public QObject
{
    Q_OBJECT

private slots:
    void promptsDecode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::newRow("game2 Cantonese") << QStringLiteral("game2.txt") << QStringLiteral("game2_cant");
        QTest::newRow("game2 Mandarin") << QStringLiteral("game2.txt") << QStringLiteral("game2_mand");
        QTest::newRow("game3 Cantonese") << QStringLiteral("game3.txt") << QStringLiteral("game3_cant");
        QTest::newRow("game3 Mandarin") << QStringLiteral("game3.txt") << QStringLiteral("game3_mand");
    }
    // Every line has its MP3, which decodes to at least 0.3 s of sound; nothing else lies in the folder.
    void promptsDecode()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QList<QuestionLine> lines;
        QString error;
        QVERIFY2(ReadQuestionFile(GameData + file, &lines, &error), qPrintable(error));
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // Each decode overwrites this one WAV. It lies in a temporary folder because the prompt
        // folder may hold nothing but the wanted MP3s.
        const QString wav = scratch.filePath(QStringLiteral("decoded.wav"));
        double shortest = 1e9, longest = 0;
        QSet<QString> wanted;
        for (const QuestionLine& q : lines) {
            const QString mp3 = GameData + folder + QLatin1Char('/') + q.Name + QStringLiteral(".mp3");
            wanted.insert(q.Name + QStringLiteral(".mp3"));
            QVERIFY2(QFile::exists(mp3), qPrintable(mp3));
            const Sound sound = measure(mp3, wav);
            QVERIFY2(sound.ok, qPrintable(mp3 + QStringLiteral(" does not decode")));
            QVERIFY2(sound.seconds >= 0.3, qPrintable(q.Text + QStringLiteral(": %1 s").arg(sound.seconds)));
            shortest = std::min(shortest, sound.seconds);
            longest = std::max(longest, sound.seconds);
        }
        // Hidden files are listed too, so a leftover dot file fails the test as well as a prompt
        // whose question is gone.
        const QStringList present = QDir(GameData + folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : present)
            QVERIFY2(wanted.contains(name), qPrintable(name));
        qInfo("%s: %lld prompts, sound %.2f s to %.2f s", qPrintable(folder), qlonglong(lines.size()),
              shortest, longest);
    }

    void spokenText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("no override") << QStringLiteral("學校") << QStringLiteral("學校");
        QTest::newRow("character replaced") << QStringLiteral("地") << QStringLiteral("[[t'i51]]");
        QTest::newRow("phrase replaced") << QStringLiteral("地方") << QStringLiteral("[[t'i51]]方");
        // The override for 地 applies when it is the whole text, not when it is part of a longer
        // one; 地方 changes only because it has an entry of its own.
        QTest::newRow("character inside a word left to espeak-ng")
            << QStringLiteral("土地") << QStringLiteral("土地");
    }
    void spokenText()
    {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        const QHash<QString, QString> overrides = {{QStringLiteral("地"), QStringLiteral("[[t'i51]]")},
                                                   {QStringLiteral("地方"), QStringLiteral("[[t'i51]]方")}};
        QCOMPARE(SpokenText(text, overrides), spoken);
    }

    // A second run with nothing changed makes nothing; a changed text, a changed reading or a removed
    // line touches only that prompt.
    void remakesOnlyWhatChanged()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("voice"));
        QString error;
        QList<QuestionLine> lines = {{QStringLiteral("a1"), QStringLiteral("學校")},
                                     {QStringLiteral("a2"), QStringLiteral("老師")},
                                     {QStringLiteral("a3"), QStringLiteral("會")}};
        QVERIFY(WriteQuestionFile(dir.filePath(QStringLiteral("q.txt")), lines, &error));
        QVERIFY(writeText(dir.filePath(QStringLiteral("readings.txt")), QStringLiteral("# none\n")));

        Generated g = runPromptgen(dir.path());
        QVERIFY2(g.exitCode == 0 && g.output.contains(QStringLiteral("3 made, 0 kept")),
                 qPrintable(g.output));
        // These times are the baseline for the next two runs.
        const auto first = modified(folder);
        QCOMPARE(first.size(), 3);

        g = runPromptgen(dir.path());
        QVERIFY2(g.exitCode == 0 && g.output.contains(QStringLiteral("0 made, 3 kept")),
                 qPrintable(g.output));
        // The printed counts alone could hide a file written again, so the times are compared as
        // well.
        QCOMPARE(modified(folder), first);

        // The text is changed before the removal because removing index 0 shifts the rest down.
        // The run then makes a2, keeps a3 and removes a1.
        lines[1].Text = QStringLiteral("同學");
        lines.removeAt(0);
        QVERIFY(WriteQuestionFile(dir.filePath(QStringLiteral("q.txt")), lines, &error));
        g = runPromptgen(dir.path());
        QVERIFY2(g.exitCode == 0 && g.output.contains(QStringLiteral("1 made, 1 kept, 1 removed")),
                 qPrintable(g.output));
        auto now = modified(folder);
        QVERIFY(!now.contains(QStringLiteral("a1.mp3")));
        QCOMPARE(now.value(QStringLiteral("a3.mp3")), first.value(QStringLiteral("a3.mp3")));

        // Each line holds text, voice and reading, separated by tabs. The run speaks with yue, so
        // the first line changes a3, whose text is 會, while a2 has no reading here and is kept.
        QVERIFY(writeText(dir.filePath(QStringLiteral("readings.txt")),
                          QStringLiteral("會\tyue\t[[w'ui5]]\n會\tcmn-latn-pinyin\t會\n")));
        g = runPromptgen(dir.path());
        QVERIFY2(g.exitCode == 0 && g.output.contains(QStringLiteral("1 made, 1 kept")),
                 qPrintable(g.output));
        // Compared with now and not with first, because the previous run remade a2.
        QCOMPARE(modified(folder).value(QStringLiteral("a2.mp3")), now.value(QStringLiteral("a2.mp3")));
    }

    // A voice espeak-ng does not know fails the run with a message instead of leaving silent files.
    void unknownVoiceFails()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(WriteQuestionFile(dir.filePath(QStringLiteral("q.txt")),
                                  {{QStringLiteral("a1"), QStringLiteral("學")}}, &error));
        QVERIFY(writeText(dir.filePath(QStringLiteral("readings.txt")), QString()));
        const Generated g = runPromptgen(dir.path(), QStringLiteral("no-such-voice"));
        // Exactly 1 is asked for, so a crash or a timeout, reported as -1, does not pass as a
        // proper refusal.
        QVERIFY2(g.exitCode == 1 && g.output.contains(QStringLiteral("no-such-voice")), qPrintable(g.output));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("voice/a1.mp3"))));
    }

    // With the build tree up to date, the build would run no question or prompt step.
    void buildSkipsUnchangedPrompts()
    {
        if (QStringLiteral(LUM_GENERATOR) != QStringLiteral("Ninja"))
            QSKIP("checks the Ninja build tree only");
        QProcess ninja;
        ninja.setProcessChannelMode(QProcess::MergedChannels);
        // With -n ninja prints the steps it would run without running them, so this test leaves
        // the build tree's outputs alone.
        ninja.start(QStringLiteral(LUM_MAKE_PROGRAM), {QStringLiteral("-C"), QStringLiteral(LUM_BINARY_DIR),
                                                       QStringLiteral("-n"), QStringLiteral("lum_prompts")});
        QVERIFY(ninja.waitForFinished(120000));
        const QString output = QString::fromUtf8(ninja.readAll());
        // A ninja that stops with an error would print neither message below, so its exit code
        // must be checked first.
        QCOMPARE(ninja.exitCode(), 0);
        // The two texts have to match what the build steps print; if their wording changes, change
        // it here too.
        QVERIFY2(!output.contains(QStringLiteral("Speaking the prompts")), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("question files")), qPrintable(output));
    }
};

// Supplies main with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPrompts)
#include "tst_prompts.moc"
