// What a question row tells the teacher while recording: the time recorded and the level coming in, a
// missing microphone at the press of Record, a silent one while it records. The row records from a
// sound server of the test's own, whose microphone each case chooses: one that hears a tone played in
// real time, a null source, or none at all. Switching microphones there cannot disturb the tests that
// record beside this one.
#include "../audio/wavcheck.h"
#include "document/questionslotfiles.h"
#include "editorfixture.h"
#include "filebytes.h"
#include "games/ctlgamerow.h"
#include "modaldriver.h"
#include "ui/hotbutton.h"

#include <QAudioDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QProgressBar>
#include <QSignalSpy>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

} // namespace

// A PulseAudio server with nothing but its socket; sources are loaded into it as modules.
class SoundServer
{
public:
    // Asks the daemon to stop, gives it five seconds, then kills it. The last wait collects a
    // killed process and returns at once when the polite stop has worked. The owner declares its
    // temporary folder before this server, so the daemon is gone before the folder with its socket
    // and log is removed.
    ~SoundServer()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5000))
                m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    // Launches the daemon on a socket under the folder, with home, configuration, runtime and
    // state paths of its own, which keeps it apart from a sound server of the desktop. True means
    // only that the process was launched; the socket may not answer yet, so the caller polls pactl
    // before going on.
    bool start(const QString& folder)
    {
        m_folder = folder;
        const QString runtime = folder + u"/runtime"_s;
        QDir().mkpath(runtime);
        // PulseAudio wants its runtime folder private to the owner, so the permissions are
        // narrowed before the daemon starts.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(folder + u"/home/.config"_s);
        m_address = u"unix:"_s + runtime + u"/native"_s;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, folder + u"/home"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, folder + u"/home/.config"_s);
        env.insert(u"PULSE_RUNTIME_PATH"_s, runtime);
        env.insert(u"PULSE_STATE_PATH"_s, folder + u"/state"_s);
        env.remove(u"PULSE_SERVER"_s);
        m_daemon.setProcessEnvironment(env);
        m_daemon.setStandardOutputFile(folder + u"/pulse.log"_s);
        m_daemon.setStandardErrorFile(folder + u"/pulse.log"_s, QIODevice::Append);
        // With -n the default startup script is skipped, so the server comes up with just the
        // socket module loaded at the end. It stays in the foreground, which lets QProcess watch
        // and stop it, and an idle time of -1 keeps it alive while no client is connected.
        m_daemon.start(
            u"pulseaudio"_s,
            {u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--disallow-exit"_s,
             u"--use-pid-file=no"_s, u"--system=no"_s, u"--disable-shm=yes"_s, u"--log-target=stderr"_s,
             u"--load=module-native-protocol-unix auth-anonymous=1 socket="_s + runtime + u"/native"_s});
        return m_daemon.waitForStarted(10000);
    }

    QString address() const { return m_address; }
    bool running() const { return m_daemon.state() == QProcess::Running; }

    // pactl against this server: its output, or a null array when it failed.
    QByteArray pactl(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PULSE_SERVER"_s, m_address);
        process.setProcessEnvironment(env);
        process.start(u"pactl"_s, arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return {};
        const QByteArray out = process.readAllStandardOutput().trimmed();
        // A successful command may print nothing, and that must stay apart from failure:
        // set-default-source gives an empty array that is not null, so the isNull() check in
        // useMicrophone passes, while a failed command gives a null one.
        return out.isNull() ? QByteArray("") : out;
    }

private:
    QString m_folder;
    QString m_address;
    QProcess m_daemon;
};

class TestRecordFeedback : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    SoundServer m_server;
    std::unique_ptr<QWidget> m_host;
    // Indexes of the loaded modules, newest first, the order in which cleanup unloads them.
    QList<QByteArray> m_modules;
    QProcess m_player;
    QString m_toneFile;

    // Builds the row in a fresh host window. The host owns the row, so the returned pointer is
    // good until m_host is replaced or reset, which cleanup does after each case.
    ctlGame2* makeRow(int id)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(900, 60);
        auto* row = new ctlGame2(m_host.get());
        row->SetFolders(EditorState.AppFolder, EditorState.GameFolder);
        row->Init(id, u"日"_s, u"a"_s);
        m_host->show();
        m_host->activateWindow();
        return row;
    }

    bool loadModule(const QStringList& arguments)
    {
        const QByteArray index = m_server.pactl(QStringList{u"load-module"_s} + arguments);
        if (index.isEmpty())
            return false;
        m_modules.prepend(index);
        return true;
    }

    // Makes the named kind of microphone the server's only one: "tone", "silent", or none for "".
    bool useMicrophone(const QString& kind)
    {
        if (kind.isEmpty())
            return true;
        // The sink's monitor carries whatever is played into it, and the remap gives that monitor
        // a source name of its own. The remap depends on the sink, so it is loaded second and, by
        // the prepend in loadModule, unloaded first. paplay then feeds the tone file into the sink
        // until the file ends or cleanup kills it.
        if (kind == u"tone") {
            // A microphone that hears what is played into a sink of nothing, paced by the server.
            if (!loadModule(
                    {u"module-null-sink"_s, u"sink_name=tone_out"_s, u"rate=44100"_s, u"channels=1"_s}) ||
                !loadModule({u"module-remap-source"_s, u"master=tone_out.monitor"_s,
                             u"source_name=mic_tone"_s, u"channels=1"_s}))
                return false;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"PULSE_SERVER"_s, m_server.address());
            m_player.setProcessEnvironment(env);
            m_player.start(u"paplay"_s, {u"--device=tone_out"_s, m_toneFile});
            if (!m_player.waitForStarted(10000))
                return false;
        } else if (!loadModule({u"module-null-source"_s, u"source_name=mic_silent"_s, u"rate=44100"_s,
                                u"channels=1"_s})) {
            return false;
        }
        return !m_server.pactl({u"set-default-source"_s, u"mic_"_s + kind}).isNull();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QVERIFY2(m_server.start(m_tmp.filePath(u"sound"_s)), "pulseaudio did not start");
        QTRY_VERIFY_WITH_TIMEOUT(!m_server.pactl({u"info"_s}).isNull(), 15000);
        // Before the first use of the sound devices, which connects to the server named here.
        qputenv("PULSE_SERVER", m_server.address().toLocal8Bit());
        EditorFixture::Prepare(m_tmp.path());
        EditorState.GameFolder = EditorState.WorkFolder + u"game2/"_s;
        QDir().mkpath(EditorState.GameFolder);
        // The server has no sources yet, so the list must come up empty. A microphone of the
        // machine showing here would mean that Qt is connected to a different server.
        QTRY_VERIFY_WITH_TIMEOUT(QMediaDevices::audioInputs().isEmpty(), 5000);
        m_toneFile = m_tmp.filePath(u"tone.wav"_s);
        // The 440 Hz tone is what recordPressed looks for in the saved take; the older take there
        // uses 660 Hz, so one cannot pass for the other.
        QVERIFY(WriteBytes(m_toneFile, MakeWavFile(SineU8(44100, 440.0, 60.0), 1, 44100, 8)));
    }

    void cleanup()
    {
        // The row goes first, and the devices are closed before the player and the sources are
        // taken away. After that the server has no microphone, which is the state each case starts
        // from.
        m_host.reset();
        CloseAllDevices();
        if (m_player.state() != QProcess::NotRunning) {
            m_player.kill();
            m_player.waitForFinished(5000);
        }
        for (const QByteArray& index : std::as_const(m_modules))
            m_server.pactl({u"unload-module"_s, QString::fromLatin1(index)});
        m_modules.clear();
        QTRY_VERIFY_WITH_TIMEOUT(QMediaDevices::audioInputs().isEmpty(), 5000);
    }

    void recordPressed_data()
    {
        QTest::addColumn<QString>("microphone");
        // Each case has its own slot, so files left in the shared game folder by one are not met
        // by the next.
        QTest::addColumn<int>("slot");
        QTest::newRow("a microphone giving sound is metered and timed, and its take is saved")
            << u"tone"_s << 7;
        QTest::newRow("no microphone is said at Record and the old take stays") << QString() << 8;
        QTest::newRow("a silent microphone is said while recording") << u"silent"_s << 9;
    }

    void recordPressed()
    {
        QFETCH(QString, microphone);
        QFETCH(int, slot);
        QVERIFY(useMicrophone(microphone));
        if (microphone.isEmpty()) {
            QVERIFY(QMediaDevices::defaultAudioInput().isNull());
        } else {
            const QByteArray id = "mic_" + microphone.toLatin1();
            // The new default source can reach Qt a little after pactl returns, so it is polled
            // for. The device id is the source name, mic_tone or mic_silent.
            QTRY_COMPARE_WITH_TIMEOUT(QMediaDevices::defaultAudioInput().id(), id, 5000);
        }
        // A playing stream shows up as a sink input. Recording before it exists would capture
        // silence at the beginning.
        if (microphone == u"tone")
            QTRY_VERIFY_WITH_TIMEOUT(!m_server.pactl({u"list"_s, u"short"_s, u"sink-inputs"_s}).isEmpty(),
                                     5000);

        // The slot already holds a take; nothing the row does may lose it unless a new one replaces it.
        const QByteArray oldWav = MakeWavFile(SineU8(44100, 660.0, 0.5), 1, 44100, 8);
        const QString wavPath = EditorState.GameFolder + SlotRecordingName(slot, u"wav"_s);
        const QString mp3Path = EditorState.GameFolder + SlotRecordingName(slot, u"mp3"_s);
        QVERIFY(WriteBytes(wavPath, oldWav));
        // The marker text is no real MP3, which makes a replaced file easy to tell at the end.
        // Both files exist before the row is made, so Play is enabled from the start.
        QVERIFY(WriteBytes(mp3Path, "an older take"));
        ctlGame2* row = makeRow(slot);
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QVERIFY(row->btnPlay->Enabled());
        QVERIFY(!row->panRecording->isVisible());
        QSignalSpy changed(row, &ctlGameRow::Changed);

        if (microphone.isEmpty()) {
            ModalDriver driver;
            // The answer is arranged before the click, since the message box is modal and must be
            // closed for the click to return.
            driver.answer(QMessageBox::Ok);
            QTest::mouseClick(row->btnRec, Qt::LeftButton);
            QCOMPARE(driver.seen.size(), 1);
            QCOMPARE(driver.seen.first().text, u"注意：未能錄音，請檢查設定。"_s);
            QVERIFY(driver.seen.first().informativeText.contains(u"找不到麥克風"_s));
            QCOMPARE(driver.seen.first().icon, QMessageBox::Critical);
            // Nothing started and nothing was lost.
            QVERIFY(!row->IsRecording);
            QCOMPARE(GetDeviceMode(), u"Fail"_s);
            QVERIFY(row->btnRec->isVisible());
            QVERIFY(row->btnPlay->isVisible());
            QVERIFY(row->btnPlay->Enabled());
            QVERIFY(!row->panRecording->isVisible());
            QCOMPARE(ReadBytes(wavPath), oldWav);
            QCOMPARE(ReadBytes(mp3Path), QByteArray("an older take"));
            QCOMPARE(changed.count(), 0);
            return;
        }

        QTest::mouseClick(row->btnRec, Qt::LeftButton);
        QVERIFY(row->IsRecording);
        // The meter and the time take the place of Play and Delete.
        QVERIFY(row->panRecording->isVisible());
        QVERIFY(!row->btnPlay->isVisible());
        QVERIFY(!row->btnDelete->isVisible());
        QVERIFY(row->lblRecording->text().startsWith(u"錄音中 0:0"_s));

        if (microphone == u"tone") {
            QTRY_VERIFY_WITH_TIMEOUT(row->barLevel->value() > 50, 5000);
            // The time counts what was captured.
            QTRY_COMPARE_WITH_TIMEOUT(row->lblRecording->text(), u"錄音中 0:01"_s, 5000);
            QVERIFY(row->IsRecording);
            QVERIFY(!row->microphoneSilent());
            QVERIFY(!row->lblMark->isVisible());
        } else {
            // Said while it still records, not at Stop.
            QTRY_VERIFY_WITH_TIMEOUT(row->microphoneSilent(), 5000);
            QVERIFY(row->IsRecording);
            QVERIFY(row->lblMark->isVisible());
            QVERIFY(row->lblMark->toolTip().contains(u"麥克風沒有聲音"_s));
            QVERIFY(row->lblRecording->text().startsWith(u"無聲 0:0"_s));
            QVERIFY(row->lblRecording->toolTip().contains(u"麥克風沒有聲音"_s));
            QCOMPARE(row->barLevel->value(), 0);
        }

        // Stop saves the take as ever, without a message.
        QTRY_VERIFY_WITH_TIMEOUT(row->btnStop->Enabled(), 3000);
        ModalDriver driver;
        QTest::mouseClick(row->btnStop, Qt::LeftButton);
        QVERIFY(driver.seen.isEmpty());
        QVERIFY(!row->IsRecording);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!row->panRecording->isVisible());
        QVERIFY(!row->lblMark->isVisible());
        QVERIFY(row->btnPlay->isVisible());
        QVERIFY(row->btnPlay->Enabled());
        QVERIFY(row->btnDelete->isVisible());
        const WavInfo wav = ParseWav(ReadBytes(wavPath));
        QVERIFY(wav.valid);
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.bits, 8);
        QCOMPARE(wav.sampleRate, 44100);
        // One channel at 8 bits is one byte a sample, so 44100 bytes are one second of sound.
        QVERIFY2(wav.data.size() >= 44100, qPrintable(QString::number(wav.data.size())));
        if (microphone == u"tone") {
            const double atTone = TonePower(wav.data, 44100, 440.0);
            QVERIFY2(atTone > 0.01, qPrintable(QString::number(atTone)));
        } else {
            // Unsigned 8-bit sound rests at 128, so silence means that each byte has this value.
            // The cast is needed because QByteArray holds plain char.
            QCOMPARE(wav.data.count(char(128)), wav.data.size());
        }
        // The MP3 may be written after the WAV, so it is waited for until the marker text is gone.
        // A file that is missing for a moment just keeps the wait going.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mp3Path) && ReadBytes(mp3Path) != "an older take", 30000);
    }
};

QTEST_MAIN(TestRecordFeedback)
#include "tst_recordfeedback.moc"
