#pragma once
#include <QByteArray>

// A standard PCM WAV file (RIFF header, "fmt " and "data" chunks) holding the given samples.
QByteArray MakeWavFile(const QByteArray& samples, int channels, int sampleRate, int bitsPerSample);
