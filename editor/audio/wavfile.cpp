/*
 * Builds a whole WAV file in memory: a 44-byte header written field by field in little-endian
 * order, then the samples and, after an odd length, a pad byte.
 */
#include "audio/wavfile.h"

#include <QtEndian>

namespace {

void AppendLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void AppendLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray MakeWavFile(const QByteArray& samples, int channels, int sampleRate, int bitsPerSample)
{
    const quint32 dataSize = quint32(samples.size());
    // Bytes in one frame: 1 channel at 8 bits gives 1, 2 channels at 16 bits give 4.
    const quint16 blockAlign = quint16(channels * bitsPerSample / 8);
    // RIFF chunks are word-aligned: an odd data chunk gets one pad byte that its size does not count.
    const quint32 pad = dataSize % 2;
    QByteArray out;
    out.reserve(int(44 + dataSize + pad));
    out.append("RIFF", 4);
    // Counts everything after the first 8 bytes. Example: 5 sample bytes give 36 + 5 + 1 = 42 in a
    // file of 50 bytes.
    AppendLE32(out, 36 + dataSize + pad);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    // Length of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2.
    AppendLE32(out, 16);
    AppendLE16(out, 1); // PCM
    AppendLE16(out, quint16(channels));
    AppendLE32(out, quint32(sampleRate));
    AppendLE32(out, quint32(sampleRate) * blockAlign);
    AppendLE16(out, blockAlign);
    AppendLE16(out, quint16(bitsPerSample));
    out.append("data", 4);
    AppendLE32(out, dataSize);
    out.append(samples);
    if (pad)
        out.append('\0');
    return out;
}
