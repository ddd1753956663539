// The recorder on a machine with no sound server: nothing records, and nothing crashes.
#include "audio/modmci.h"
#include "audio/wavfile.h"

#include <QTemporaryDir>
#include <QtTest>

class TestMciNoDevice : public QObject
{
    Q_OBJECT

private slots:
    void startRecordingFailsWithoutRecordingDevice()
    {
        QTemporaryDir dir;
        QVERIFY(!hasRecordingInput());
        QVERIFY(!StartRecording());
        QCOMPARE(GetDeviceMode(), QStringLiteral("Fail"));
        QVERIFY(!OpenRecorder());
        // Stop as the question row does it: stop, save, close; no WAV file appears.
        StopDevice();
        const QString path = dir.filePath(QStringLiteral("0001.wav"));
        QVERIFY(!SaveRecording(path));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!CloseDevice());
        QVERIFY(CloseAllDevices());
    }

    void playbackWithoutSoundServerEndsQuietly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("0001.wav"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(MakeWavFile(QByteArray(44100, char(128)), 1, 44100, 8));
        file.close();
        QVERIFY(OpenMediaFile(path));
        PlayDevice();
        // The poll of the question row sees the playback end and returns to idle.
        QTRY_VERIFY_WITH_TIMEOUT(!GetDeviceMode().startsWith(QStringLiteral("playing")), 10000);
        QVERIFY(CloseDevice());
        QCOMPARE(GetDeviceMode(), QStringLiteral("Fail"));
    }
};

QTEST_GUILESS_MAIN(TestMciNoDevice)
#include "tst_mci_nodevice.moc"
