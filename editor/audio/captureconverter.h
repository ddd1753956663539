#pragma once
#include <QAudioFormat>
#include <QByteArray>

// Turns captured sound of any PCM format into the recording format: 8-bit unsigned mono at 44100 Hz.
// Used when the capture device cannot give that format itself. Works on a stream: the pieces may
// split frames anywhere, and the resampling carries over from one piece to the next.
class CaptureConverter
{
public:
    static QAudioFormat TargetFormat();

    void SetInputFormat(const QAudioFormat& format);
    QAudioFormat InputFormat() const { return input; }
    // True when the input already is the recording format and bytes pass through unchanged.
    bool IsPassThrough() const;
    QByteArray Convert(const char* bytes, qint64 size);
    // The loudest input sample of the last Convert, 0 (silence) to 1 (full scale), measured before the
    // reduction to 8 bits so that a quiet microphone's noise still counts.
    double lastPeak() const { return m_lastPeak; }

private:
    double FrameValue(const char* frame) const;

    QAudioFormat input;
    QByteArray partialFrame;
    double step = 1.0; // input frames per output sample
    double position = 0.0;
    double previous = 0.0;
    bool started = false;
    double m_lastPeak = 0.0;
};
