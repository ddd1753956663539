// mp3enc WAV MP3: turns a PCM WAV file into an MP3 file. The MP3 is written under a temporary name
// beside the target and renamed only when complete, so a reader never sees a half-written file under
// the final name. Exit status 0 on success; otherwise a message on stderr and no file at the target.

#include "wavreader.h"

#include <lame/lame.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Spoken prompts: mono at 64 kbit/s, stereo at twice that.
constexpr int MonoBitRate = 64;
constexpr int StereoBitRate = 128;
// LAME's "good quality, fast" setting; the recordings are speech.
constexpr int EncoderQuality = 5;
constexpr size_t FramesPerBlock = 8192;
// The editor records at most 300000 ms; a second more allows for the recorder's timer. Longer (or
// endless) input is no recording of ours and is refused before it fills the disk.
constexpr uint64_t MaxSeconds = 301;

// The temporary file of this run, removed by the signal handler when the process is told to end.
char PendingTemp[4096];

extern "C" void RemovePendingTemp(int signal)
{
    if (PendingTemp[0])
        ::remove(PendingTemp);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void SetPendingTemp(const std::filesystem::path& temp)
{
    const std::string name = temp.string();
    if (name.size() < sizeof PendingTemp) {
        std::memcpy(PendingTemp, name.c_str(), name.size() + 1);
        std::signal(SIGTERM, RemovePendingTemp);
        std::signal(SIGINT, RemovePendingTemp);
#ifdef SIGHUP
        std::signal(SIGHUP, RemovePendingTemp);
#endif
    }
}

void ClearPendingTemp()
{
    PendingTemp[0] = '\0';
}

int Report(const std::string& path, const std::string& message, int status)
{
    std::fprintf(stderr, "mp3enc: %s: %s\n", path.c_str(), message.c_str());
    return status;
}

// A short name in the target's folder: the target's own name may already be as long as names can be.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target)
{
    std::random_device random;
    char name[32];
    std::snprintf(name, sizeof name, "mp3enc-%08x.part", unsigned(random()));
    return target.parent_path() / name;
}

// True when both paths name one file (the same name, a link or another name of it).
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    return !error && same;
}

class Encoder
{
public:
    ~Encoder()
    {
        if (flags)
            lame_close(flags);
    }
    bool Init(int channels, int sampleRate)
    {
        flags = lame_init();
        if (!flags)
            return false;
        lame_set_num_channels(flags, channels);
        lame_set_in_samplerate(flags, sampleRate);
        lame_set_mode(flags, channels == 1 ? MONO : JOINT_STEREO);
        lame_set_brate(flags, channels == 1 ? MonoBitRate : StereoBitRate);
        lame_set_quality(flags, EncoderQuality);
        // No ID3 tag: the first frame is the Info frame, filled in at the end (length, encoder delay).
        lame_set_write_id3tag_automatic(flags, 0);
        return lame_init_params(flags) >= 0;
    }
    lame_global_flags* flags = nullptr;
};

int Encode(const std::string& wavPath, const std::string& mp3Path)
{
    if (SameFile(wavPath, mp3Path))
        return Report(mp3Path, "the MP3 file would replace the WAV file it is made from", 1);
    WavReader reader;
    if (!reader.Open(wavPath))
        return Report(wavPath, reader.Error(), 2);

    Encoder encoder;
    if (!encoder.Init(reader.Channels(), reader.SampleRate()))
        return Report(wavPath, "the encoder does not accept this sound format", 2);

    const std::filesystem::path target(mp3Path);
    const std::filesystem::path temp = TemporaryBeside(target);
    // "x": never reuse a file that already exists under the temporary name.
    SetPendingTemp(temp);
    std::FILE* out = std::fopen(temp.string().c_str(), "wbx");
    if (!out)
        return Report(mp3Path, "cannot create the MP3 file", 3);

    auto abandon = [&](const std::string& path, const std::string& message, int status) {
        std::fclose(out);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        ClearPendingTemp();
        return Report(path, message, status);
    };
    const uint64_t maxFrames = MaxSeconds * uint64_t(reader.SampleRate());

    std::vector<int16_t> samples;
    std::vector<unsigned char> mp3(FramesPerBlock * 5 / 4 + 7200);
    size_t total = 0;
    for (;;) {
        const size_t frames = reader.Read(samples, FramesPerBlock);
        if (reader.Failed())
            return abandon(wavPath, "cannot read the WAV file", 2);
        if (frames == 0)
            break;
        total += frames;
        if (total > maxFrames)
            return abandon(wavPath, "the WAV file is longer than a recording can be", 2);
        const int written = reader.Channels() == 1
                                ? lame_encode_buffer(encoder.flags, samples.data(), samples.data(),
                                                     int(frames), mp3.data(), int(mp3.size()))
                                : lame_encode_buffer_interleaved(encoder.flags, samples.data(), int(frames),
                                                                 mp3.data(), int(mp3.size()));
        if (written < 0)
            return abandon(mp3Path, "the encoder failed", 3);
        if (std::fwrite(mp3.data(), 1, size_t(written), out) != size_t(written))
            return abandon(mp3Path, "cannot write the MP3 file", 3);
    }
    // An MP3 of no sound would not play; the caller treats a missing MP3 as "not recorded".
    if (total == 0)
        return abandon(wavPath, "the WAV file holds no sound", 2);
    if (const uint64_t missing = reader.MissingBytes())
        Report(wavPath,
               "the WAV file ends " + std::to_string(missing) +
                   " bytes before the end its header declares; what is there is encoded",
               0);
    const int tail = lame_encode_flush(encoder.flags, mp3.data(), int(mp3.size()));
    if (tail < 0)
        return abandon(mp3Path, "the encoder failed", 3);
    if (std::fwrite(mp3.data(), 1, size_t(tail), out) != size_t(tail))
        return abandon(mp3Path, "cannot write the MP3 file", 3);
    // The Info frame at the start was written empty; now that the length is known it is filled in.
    const size_t tagSize = lame_get_lametag_frame(encoder.flags, mp3.data(), mp3.size());
    if (tagSize > 0 && tagSize <= mp3.size()) {
        if (std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(mp3.data(), 1, tagSize, out) != tagSize)
            return abandon(mp3Path, "cannot write the MP3 file", 3);
    }
    if (std::fflush(out) != 0 || std::ferror(out))
        return abandon(mp3Path, "cannot write the MP3 file", 3);
    if (std::fclose(out) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        ClearPendingTemp();
        return Report(mp3Path, "cannot write the MP3 file", 3);
    }

    std::error_code error;
    std::filesystem::rename(temp, target, error);
    ClearPendingTemp();
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return Report(mp3Path, "cannot put the MP3 file in place: " + error.message(), 3);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mp3enc WAV MP3\n");
        return 1;
    }
    return Encode(argv[1], argv[2]);
}
