#pragma once
// The voice recorder and the player of recordings and music. There is one device at a time, as under
// a single alias: every open first closes whatever was open, without saving it. Everything runs on the
// UI thread and returns at once; callers find the end of a recording or playback by polling
// GetDeviceMode. No operation shows a message: results are true/false or a text.

#include <QObject>
#include <QString>

bool CloseAllDevices();
bool OpenRecorder();
// Sets 8-bit unsigned mono at 44100 Hz; false when no device is open or the open one cannot record.
bool SetRecordFormat();
// Closes what was open, opens the recorder and records up to the recording limit. False when no
// recording device is present or the capture could not start.
bool StartRecording();
// Whether there is a recording device to record from: the system's default input.
bool hasRecordingInput();
// Writes what was captured as a WAV file. False when nothing was recorded or the file cannot be written.
bool SaveRecording(const QString& path);
bool StopDevice();
// Plays the opened media file from its beginning.
bool PlayDevice();
bool CloseDevice();
// What the one device is doing.
enum class DeviceMode
{
    Fail, // no device is open
    Playing,
    Paused,
    Stopped,
    Recording
};
DeviceMode CurrentDeviceMode();
// The mode as its word: "playing", "paused", "stopped" or "recording"; "Fail" when no device is open.
QString DeviceModeText(DeviceMode mode);
// DeviceModeText(CurrentDeviceMode()).
QString GetDeviceMode();
bool OpenMediaFile(const QString& path);
// "AviVideo" for a path ending in ".avi" in any case, else "MPEGVideo".
QString GetDeviceType(const QString& path);
// The path the player opens: the file's canonical path, empty when the file does not exist.
QString GetMciShortPath(const QString& path);

// Longest recording in milliseconds, 300000 (five minutes); a recording stops by itself there.
constexpr qint64 DefaultRecordingLimitMs = 300000;
void SetRecordingLimit(qint64 milliseconds);
qint64 RecordingLimit();

// Reports the running recording as its sound arrives, about ten times a second, so a caller can show
// how long it has run and how loud it is. One object, as there is one recorder.
class RecordingMonitor : public QObject
{
    Q_OBJECT
public:
    static RecordingMonitor* instance();

signals:
    // milliseconds: the length captured so far, what a save would keep; peak: the loudest sample of
    // the latest piece, 0 (silence) to 1 (full scale).
    void captured(qint64 milliseconds, double peak);
};
