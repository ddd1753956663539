// mp3enc WAV MP3: turns a PCM WAV file into an MP3 file. The MP3 is written under a temporary name
// beside the target and renamed only when complete, so a reader never sees a half-written file under
// the final name. Exit status 0 on success; otherwise a message on stderr and no file at the target.

#include "wavreader.h"

#include <lame/lame.h>

#include <cstdio>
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

int Report(const std::string& path, const std::string& message, int status)
{
    std::fprintf(stderr, "mp3enc: %s: %s\n", path.c_str(), message.c_str());
    return status;
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& target)
{
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", unsigned(random()));
    std::filesystem::path temp = target;
    temp += suffix;
    return temp;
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
    WavReader reader;
    if (!reader.Open(wavPath))
        return Report(wavPath, reader.Error(), 2);

    Encoder encoder;
    if (!encoder.Init(reader.Channels(), reader.SampleRate()))
        return Report(wavPath, "the encoder does not accept this sound format", 2);

    const std::filesystem::path target(mp3Path);
    const std::filesystem::path temp = TemporaryBeside(target);
    // "x": never reuse a file that already exists under the temporary name.
    std::FILE* out = std::fopen(temp.string().c_str(), "wbx");
    if (!out)
        return Report(mp3Path, "cannot create the MP3 file", 3);

    auto abandon = [&](const std::string& path, const std::string& message, int status) {
        std::fclose(out);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return Report(path, message, status);
    };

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
        return Report(mp3Path, "cannot write the MP3 file", 3);
    }

    std::error_code error;
    std::filesystem::rename(temp, target, error);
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
