/*
 * Reads a WAV image in memory into its format fields and sample bytes, measures how strongly one
 * frequency is present in 8-bit samples, and makes sine samples in that same form. The data from
 * ParseWav can go straight to TonePower, but TonePower looks at neither channel count nor bit
 * depth, so a caller checks those first. The functions share no state.
 */
#pragma once
// Reading back WAV files and measuring tones, for the audio tests.
#include <QByteArray>
#include <QtEndian>
#include <cmath>

struct WavInfo
{
    bool valid = false;
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    int bits = 0;
    QByteArray data;
};

inline WavInfo ParseWav(const QByteArray& file)
{
    WavInfo info;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return info;
    // The RIFF size counts all that follows its own field: a 44-byte header with 100 sample bytes
    // must say 136.
    if (qFromLittleEndian<quint32>(file.constData() + 4) != quint32(file.size() - 8))
        return info;
    qsizetype at = 12;
    bool haveFormat = false;
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        const char* body = file.constData() + at + 8;
        if (id == "fmt ") {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            info.sampleRate = int(qFromLittleEndian<quint32>(body + 4));
            info.byteRate = int(qFromLittleEndian<quint32>(body + 8));
            info.blockAlign = qFromLittleEndian<quint16>(body + 12);
            info.bits = qFromLittleEndian<quint16>(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (at + 8 + qsizetype(size) > file.size())
                return info;
            info.data = file.mid(at + 8, size);
            // A data chunk met before the format chunk still hands back its bytes, but valid stays
            // false.
            info.valid = haveFormat;
            return info;
        }
        // Chunks start on even offsets, so a 5-byte chunk at 12 is followed by one at 26.
        at += 8 + size + (size & 1);
    }
    return info;
}

// Relative strength of one frequency in 8-bit unsigned samples (Goertzel), scaled by the length.
inline double TonePower(const QByteArray& samples, int sampleRate, double frequency)
{
    const double w = 2.0 * M_PI * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (char c : samples) {
        const double x = (double(quint8(c)) - 128.0) / 128.0;
        const double s = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // A sine of amplitude 0.5 over whole cycles gives about 0.5² / 4 = 0.0625 after the scaling,
    // whatever its length.
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return samples.isEmpty() ? 0.0 : power / double(samples.size()) / double(samples.size());
}

// 8-bit unsigned mono sine samples.
inline QByteArray SineU8(int sampleRate, double frequency, double seconds, double amplitude = 0.5)
{
    QByteArray out;
    const int count = int(sampleRate * seconds);
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(char(quint8(
            std::lround(128.0 + 127.0 * amplitude * std::sin(2.0 * M_PI * frequency * i / sampleRate)))));
    return out;
}
