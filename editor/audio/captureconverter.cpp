/*
 * Turns captured audio into 44.1 kHz mono 8-bit samples, chunk by chunk. SetInputFormat fixes the
 * input format and resets the state; Convert then carries an incomplete frame, the last frame's
 * value and the fractional position from one call to the next, so chunks may be cut anywhere.
 * FrameValue mixes a frame's channels into one number.
 */
#include "audio/captureconverter.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

QAudioFormat CaptureConverter::TargetFormat()
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::UInt8);
    return format;
}

void CaptureConverter::SetInputFormat(const QAudioFormat& format)
{
    input = format;
    partialFrame.clear();
    // Input frames per output sample: 22050 Hz gives 0.5, 88200 Hz gives 2.
    step = format.sampleRate() > 0 ? double(format.sampleRate()) / 44100.0 : 1.0;
    position = 0.0;
    previous = 0.0;
    started = false;
}

bool CaptureConverter::IsPassThrough() const
{
    return input.sampleRate() == 44100 && input.channelCount() == 1 &&
           input.sampleFormat() == QAudioFormat::UInt8;
}

double CaptureConverter::FrameValue(const char* frame) const
{
    const int channels = input.channelCount();
    const int width = input.bytesPerSample();
    double sum = 0.0;
    for (int c = 0; c < channels; ++c) {
        const char* p = frame + c * width;
        switch (input.sampleFormat()) {
        case QAudioFormat::UInt8:
            // Unsigned samples have silence at 128: 0 becomes -1.0 and 192 becomes 0.5.
            sum += (double(quint8(*p)) - 128.0) / 128.0;
            break;
        case QAudioFormat::Int16:
            sum += double(qFromLittleEndian<qint16>(p)) / 32768.0;
            break;
        case QAudioFormat::Int32:
            sum += double(qFromLittleEndian<qint32>(p)) / 2147483648.0;
            break;
        case QAudioFormat::Float: {
            float value;
            std::memcpy(&value, p, sizeof value);
            sum += double(value);
            break;
        }
        default:
            break;
        }
    }
    // The average, not the sum, keeps two full-scale channels within -1 to 1.
    return channels > 0 ? sum / channels : 0.0;
}

QByteArray CaptureConverter::Convert(const char* bytes, qint64 size)
{
    m_lastPeak = 0.0;
    if (IsPassThrough()) {
        // The bytes go out unchanged, but the peak is still measured.
        for (qint64 i = 0; i < size; ++i)
            m_lastPeak = std::max(m_lastPeak, std::abs(double(quint8(bytes[i])) - 128.0) / 128.0);
        return QByteArray(bytes, qsizetype(size));
    }
    const int frameBytes = input.bytesPerFrame();
    if (frameBytes <= 0 || size <= 0)
        return {};

    QByteArray pending = partialFrame;
    pending.append(bytes, qsizetype(size));
    const qsizetype frames = pending.size() / frameBytes;
    // With 4-byte frames, 10 bytes make two frames and leave 2 bytes for the next call.
    partialFrame = pending.mid(frames * frameBytes);

    QByteArray out;
    out.reserve(qsizetype(double(frames) / step) + 2);
    // Linear interpolation between the previous input frame (at 0) and the current one (at 1).
    for (qsizetype i = 0; i < frames; ++i) {
        const double value = FrameValue(pending.constData() + i * frameBytes);
        m_lastPeak = std::max(m_lastPeak, std::abs(value));
        // The first frame only gives the left end of the first interval, so it yields no sample
        // yet.
        if (!started) {
            previous = value;
            started = true;
            continue;
        }
        // With step 0.5 each interval yields samples at 0 and 0.5; with step 2 every second
        // interval yields none.
        while (position < 1.0) {
            const double sample = previous + (value - previous) * position;
            // 0 becomes 128, 1.0 becomes 255 and -1.0 becomes 1; the clamp catches float input
            // beyond that range.
            const long level = std::lround(sample * 127.0) + 128;
            out.append(char(quint8(std::clamp(level, 0L, 255L))));
            position += step;
        }
        // The current frame becomes the next interval's 0, so the position moves back by one and
        // keeps its fraction.
        position -= 1.0;
        previous = value;
    }
    return out;
}
