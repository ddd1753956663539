/*
 * Records from the default input into memory, or plays one media file, with at most one of the two
 * held in the globals recorder and player. During a recording QAudioSource pushes sound into a
 * CaptureBuffer, which converts it, keeps it up to the limit and reports progress through
 * RecordingMonitor. SaveRecording later wraps the kept samples as a WAV file, so it has to run
 * before the next open or close, which discards them. No mode is stored: CurrentDeviceMode works
 * it out from the live objects on each call.
 */
#include "audio/modmci.h"

#include "audio/captureconverter.h"
#include "audio/wavfile.h"
#include "core/modfso.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <functional>
#include <memory>

namespace {

// StartRecording turns this into a byte limit once, so a change leaves a running recording alone
// and counts from the next one.
qint64 recordingLimitMs = DefaultRecordingLimitMs;

// Receives the captured sound, converts it to the recording format and keeps it up to the limit.
// Whatever arrives after the limit is dropped, so the saved file holds exactly the first part.
class CaptureBuffer : public QIODevice
{
public:
    CaptureConverter converter;
    // One byte is one sample in the recording format, so 44100 bytes are one second.
    QByteArray samples;
    qint64 limitBytes = 0;
    bool full = false;
    std::function<void()> onFull;

    bool isSequential() const override { return true; }

protected:
    // The buffer is opened for writing only; QIODevice still demands this override, and -1 tells a
    // reader there is nothing to get.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 size) override
    {
        // The queued stop may run a little later, so pieces can still arrive. Claiming them whole
        // keeps the source from seeing a failed write.
        if (full)
            return size;
        const QByteArray converted = converter.Convert(bytes, size);
        // Example: with a limit of 13230000 bytes and 13229000 kept, room is 1000, so a converted
        // piece of 4410 bytes adds only its first 1000. A piece that fits exactly also ends the
        // recording, without waiting for another.
        const qint64 room = limitBytes - samples.size();
        if (converted.size() >= room) {
            samples.append(converted.constData(), qsizetype(room));
            full = true;
            if (onFull)
                onFull();
        } else {
            samples.append(converted);
        }
        // Sent for the piece that fills the buffer too, after full is set, so a listener asking
        // for the mode then already gets Stopped. Example: 22050 bytes are reported as 500 ms.
        emit RecordingMonitor::instance()->captured(qint64(samples.size()) * 1000 / 44100,
                                                    converter.lastPeak());
        // The count of input bytes taken, not of converted bytes kept: the source measures its
        // progress in its own format.
        return size;
    }
};

struct Recorder
{
    // Members are destroyed in reverse order, so the source goes before the buffer it writes into.
    // Keep buffer declared first.
    std::unique_ptr<CaptureBuffer> buffer;
    std::unique_ptr<QAudioSource> source;
    QAudioDevice device;
    // Set once the capture has really started; until then an open recorder counts as stopped.
    bool recordingStarted = false;
};

struct Player
{
    // Declared before the player so that it outlives it: the player uses this output without
    // owning it.
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> player;
};

std::unique_ptr<Recorder> recorder;
std::unique_ptr<Player> player;

// Stops each device while everything it uses still exists, then frees it. Harmless when nothing is
// open, which the post routine relies on.
void ReleaseAll()
{
    if (recorder && recorder->source)
        recorder->source->stop();
    recorder.reset();
    if (player && player->player)
        player->player->stop();
    player.reset();
}

// Devices must go before the application object does; the post routine runs in its destructor.
void EnsureCleanup()
{
    // One registration serves the whole run; without the flag each open would add another call.
    // Before the application object exists nothing is registered, and a later open tries again.
    static bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(ReleaseAll);
        registered = true;
    }
}

bool IsOpen()
{
    return recorder || player;
}

// True when the recorder is open and its capture is running and below the limit.
bool IsCapturing()
{
    if (!recorder || !recorder->source || !recorder->recordingStarted)
        return false;
    // The limit ends the recording at once for callers, even while the source still runs until its
    // queued stop.
    if (recorder->buffer->full)
        return false;
    return recorder->source->state() != QAudio::StoppedState;
}

} // namespace

void SetRecordingLimit(qint64 milliseconds)
{
    // Zero or a negative value brings back the default.
    recordingLimitMs = milliseconds > 0 ? milliseconds : DefaultRecordingLimitMs;
}

qint64 RecordingLimit()
{
    return recordingLimitMs;
}

RecordingMonitor* RecordingMonitor::instance()
{
    static RecordingMonitor monitor;
    return &monitor;
}

bool hasRecordingInput()
{
    return !QMediaDevices::defaultAudioInput().isNull();
}

bool CloseAllDevices()
{
    ReleaseAll();
    return true;
}

bool OpenRecorder()
{
    // Closing comes before the search for a device, so a failed open also leaves nothing open.
    CloseAllDevices();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    EnsureCleanup();
    recorder = std::make_unique<Recorder>();
    recorder->device = device;
    return true;
}

// Changes nothing; it only answers whether the open device could take the format now.
// StartRecording can ignore the answer, since a recorder it has just opened is not capturing yet.
bool SetRecordFormat()
{
    if (!IsOpen() || IsCapturing())
        return false;
    // A player has no recording format.
    if (!recorder)
        return false;
    // The saved file is always in the recording format; the capture format only says how it is reached.
    return true;
}

bool StartRecording()
{
    if (!CloseAllDevices())
        return false;
    if (!OpenRecorder())
        return false;
    SetRecordFormat();

    Recorder& r = *recorder;
    // Captured at 16 bits and reduced here: the level then still sees a quiet microphone's noise,
    // which a device's own reduction to 8 bits rounds to silence.
    QAudioFormat captureFormat = CaptureConverter::TargetFormat();
    captureFormat.setSampleFormat(QAudioFormat::Int16);
    if (!r.device.isFormatSupported(captureFormat))
        captureFormat = CaptureConverter::TargetFormat();
    // Last choice: whatever the device prefers, for example 48000 Hz stereo, which the converter
    // then mixes and resamples.
    if (!r.device.isFormatSupported(captureFormat))
        captureFormat = r.device.preferredFormat();
    r.buffer = std::make_unique<CaptureBuffer>();
    r.buffer->converter.SetInputFormat(captureFormat);
    // Multiplying before dividing keeps the fraction of a second: 300000 ms give 13230000 bytes,
    // 1500 ms give 66150.
    r.buffer->limitBytes = recordingLimitMs * 44100 / 1000;
    r.source = std::make_unique<QAudioSource>(r.device, captureFormat);
    // Stopping from inside the source's own delivery is not safe; the stop is queued behind it.
    QPointer<QAudioSource> source = r.source.get();
    // The QPointer does not keep the source alive, and Qt drops a queued call whose context object
    // is destroyed first, as when the recorder is closed in between.
    r.buffer->onFull = [source] {
        QMetaObject::invokeMethod(
            source, [source] { source->stop(); }, Qt::QueuedConnection);
    };
    // Small blocks: the sound arrives steadily instead of in late bursts of a second or more.
    r.source->setBufferSize(captureFormat.bytesForDuration(100000));
    // When this or the start below fails, the recorder stays open with recordingStarted false, so
    // the mode reads Stopped until something closes it.
    if (!r.buffer->open(QIODevice::WriteOnly))
        return false;
    r.source->start(r.buffer.get());
    // start() returns nothing; a refused capture shows only in the error and the state.
    if (r.source->error() != QAudio::NoError || r.source->state() == QAudio::StoppedState) {
        r.source->stop();
        return false;
    }
    r.recordingStarted = true;
    return true;
}

bool SaveRecording(const QString& path)
{
    // Works on what has arrived so far and leaves it in place, so the same recording can be saved
    // again.
    if (!recorder || !recorder->buffer || recorder->buffer->samples.isEmpty())
        return false;
    const QAudioFormat format = CaptureConverter::TargetFormat();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // before that leaves an existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray wav = MakeWavFile(recorder->buffer->samples, format.channelCount(), format.sampleRate(),
                                       format.bytesPerSample() * 8);
    if (file.write(wav) != wav.size())
        return false;
    return file.commit();
}

// Keeps the device open: a stopped recording can still be saved and a stopped file played again.
// True means a device is open, not that it was running.
bool StopDevice()
{
    if (recorder) {
        if (recorder->source)
            recorder->source->stop();
        return true;
    }
    if (player) {
        player->player->stop();
        return true;
    }
    return false;
}

bool PlayDevice()
{
    if (!player)
        return false;
    // Without this a paused file would go on from where it stood.
    player->player->setPosition(0);
    player->player->play();
    return true;
}

bool CloseDevice()
{
    if (!IsOpen())
        return false;
    ReleaseAll();
    return true;
}

DeviceMode CurrentDeviceMode()
{
    // A recorder that has not started, was stopped or reached its limit reads Stopped in each
    // case.
    if (recorder)
        return IsCapturing() ? DeviceMode::Recording : DeviceMode::Stopped;
    if (player) {
        switch (player->player->playbackState()) {
        case QMediaPlayer::PlayingState:
            return DeviceMode::Playing;
        case QMediaPlayer::PausedState:
            return DeviceMode::Paused;
        default:
            return DeviceMode::Stopped;
        }
    }
    return DeviceMode::Fail;
}

QString DeviceModeText(DeviceMode mode)
{
    switch (mode) {
    case DeviceMode::Playing:
        return QStringLiteral("playing");
    case DeviceMode::Paused:
        return QStringLiteral("paused");
    case DeviceMode::Stopped:
        return QStringLiteral("stopped");
    case DeviceMode::Recording:
        return QStringLiteral("recording");
    case DeviceMode::Fail:
        break;
    }
    return QStringLiteral("Fail");
}

QString GetDeviceMode()
{
    return DeviceModeText(CurrentDeviceMode());
}

// The old device is closed before the path is checked, so a missing file still ends what was open.
// True means the file was found and handed over; QMediaPlayer loads it asynchronously, so an
// unplayable file is not noticed here.
bool OpenMediaFile(const QString& path)
{
    if (!CloseAllDevices())
        return false;
    const QString shortPath = GetMciShortPath(path);
    if (shortPath.isEmpty())
        return false;
    EnsureCleanup();
    player = std::make_unique<Player>();
    player->output = std::make_unique<QAudioOutput>(QMediaDevices::defaultAudioOutput());
    player->player = std::make_unique<QMediaPlayer>();
    player->player->setAudioOutput(player->output.get());
    player->player->setSource(QUrl::fromLocalFile(shortPath));
    return true;
}

QString GetDeviceType(const QString& path)
{
    if (path.right(4).toLower() == QLatin1String(".avi"))
        return QStringLiteral("AviVideo");
    return QStringLiteral("MPEGVideo");
}

QString GetMciShortPath(const QString& path)
{
    if (!FileExists_FSO(path))
        return {};
    return ToShortPath(path);
}
