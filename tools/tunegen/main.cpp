// The launcher's background tune: a slow, soft melody in the pentatonic scale over four chords,
// sixteen bars that loop without a seam (the last bar leads back to the first). Our own composition,
// synthesised here so the installed sound needs no outside recording.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kBeat = 0.5; // seconds: 120 beats a minute
constexpr double kPi = 3.14159265358979323846;

struct Note
{
    int midi; // 0 is a rest
    double beats;
};

// Four bars per line, four beats per bar; each line below follows its chords.
const std::vector<Note> kMelody = {
    // C Am F G
    {76, 1}, {79, 1}, {81, 1}, {79, 1}, {76, 2}, {74, 1}, {72, 1},
    {74, 1}, {76, 1}, {79, 1}, {81, 1}, {79, 3}, {0, 1},
    // C Am F G
    {76, 1}, {79, 1}, {81, 1}, {84, 1}, {81, 2}, {79, 1}, {76, 1},
    {74, 1}, {72, 1}, {74, 1}, {76, 1}, {74, 3}, {0, 1},
    // F G Em Am
    {72, 1}, {74, 1}, {77, 2}, {79, 1}, {81, 1}, {79, 2},
    {76, 1}, {79, 1}, {83, 2}, {81, 1}, {79, 1}, {76, 2},
    // F G C C
    {77, 1}, {76, 1}, {74, 2}, {74, 1}, {76, 1}, {79, 2},
    {76, 2}, {74, 1}, {72, 1}, {72, 3}, {0, 1},
};

// One chord a bar: its notes an octave and more below the melody.
const std::vector<std::vector<int>> kChords = {
    {48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59},
    {48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59},
    {41, 48, 57}, {43, 50, 59}, {40, 47, 55}, {45, 52, 60},
    {41, 48, 57}, {43, 50, 59}, {48, 55, 64}, {48, 55, 64},
};

double frequency(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Adds a soft tone (a sine with a little of its octave) with a quick rise and a gentle fall, so that
// neither its start nor its end clicks.
void addTone(std::vector<double>& mix, double start, double length, int midi, double level)
{
    const double f = frequency(midi);
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    const double attack = 0.02 * kRate;
    const double release = std::min(0.25 * kRate, count / 2.0);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = double(i) / kRate;
        double envelope = std::exp(-1.6 * t);
        if (i < attack)
            envelope *= i / attack;
        if (i > count - release)
            envelope *= (count - i) / release;
        const double wave = std::sin(2 * kPi * f * t) + 0.2 * std::sin(4 * kPi * f * t);
        mix[first + i] += level * envelope * wave;
    }
}

void put16(std::FILE* out, uint16_t v)
{
    std::fputc(v & 0xff, out);
    std::fputc(v >> 8, out);
}

void put32(std::FILE* out, uint32_t v)
{
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tunegen WAV\n");
        return 2;
    }
    const double seconds = kChords.size() * 4 * kBeat;
    std::vector<double> mix(size_t(seconds * kRate), 0.0);

    double at = 0;
    for (const Note& note : kMelody) {
        if (note.midi)
            addTone(mix, at, note.beats * kBeat, note.midi, 0.30);
        at += note.beats * kBeat;
    }
    for (size_t bar = 0; bar < kChords.size(); ++bar) {
        const double start = bar * 4 * kBeat;
        const std::vector<int>& chord = kChords[bar];
        // The root on the first and third beats, the chord held softly beneath.
        addTone(mix, start, 2 * kBeat, chord[0], 0.18);
        addTone(mix, start + 2 * kBeat, 2 * kBeat, chord[0], 0.14);
        for (size_t n = 1; n < chord.size(); ++n)
            addTone(mix, start, 4 * kBeat, chord[n], 0.06);
    }

    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    const double gain = peak > 0 ? 0.8 / peak : 0;

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const uint32_t dataBytes = uint32_t(mix.size() * 2);
    std::fwrite("RIFF", 1, 4, out);
    put32(out, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    std::fwrite("data", 1, 4, out);
    put32(out, dataBytes);
    for (double s : mix)
        put16(out, uint16_t(int16_t(std::lround(s * gain * 32767))));
    const bool written = std::fclose(out) == 0;
    if (!written)
        std::perror(argv[1]);
    return written ? 0 : 1;
}
