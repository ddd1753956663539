/*
 * Finds the sound data of a PCM WAV file and hands it out in blocks of interleaved 16-bit samples.
 * Open has to succeed first: it walks the chunks, stores the format and leaves the file at the
 * first byte of sound, with dataLeft holding the declared length. Read then takes bytes from that
 * position and counts dataLeft down, and MissingBytes interprets what remains after the last Read.
 * Open reports its failures through Fail and the error text, Read through the failed flag. The
 * file stays open until the destructor, also after Open has refused its contents.
 */
#include "wavreader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef __unix__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

uint32_t LE32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t LE16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;

} // namespace

WavReader::~WavReader()
{
    if (file)
        std::fclose(file);
}

bool WavReader::Fail(const std::string& message)
{
    error = message;
    return false;
}

namespace {

// Only a regular file is a recording: a pipe without a writer would block for ever and a device would
// never end. The kind is checked on the opened file itself, which is opened without waiting for a writer.
std::FILE* OpenRegularFile(const std::string& path, std::string* why)
{
#ifdef __unix__
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = "cannot open the WAV file: " + std::string(std::strerror(errno));
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = "not a regular file";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose closes it. On failure it is closed
    // here, after errno has gone into the message, because close may change errno.
    if (!f) {
        *why = "cannot open the WAV file: " + std::string(std::strerror(errno));
        ::close(fd);
    }
    return f;
#else
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        *why = std::filesystem::exists(path, error) ? "not a regular file" : "cannot open the WAV file";
        return nullptr;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        *why = "cannot open the WAV file: " + std::string(std::strerror(errno));
    return f;
#endif
}

} // namespace

bool WavReader::Open(const std::string& path)
{
    std::string why;
    file = OpenRegularFile(path, &why);
    if (!file)
        return Fail(why);

    unsigned char riff[12];
    if (std::fread(riff, 1, 12, file) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Fail("not a WAV file");

    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, file) != 8)
            return Fail(haveFormat ? "the WAV file has no sound data" : "the WAV file has no format chunk");
        const uint32_t size = LE32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The lower bound covers the fields read below, the last of which ends at byte 16. The
            // upper bound keeps a damaged size from causing a huge allocation.
            if (size < 16 || size > 1024)
                return Fail("the WAV format chunk is damaged");
            // Chunks are padded to an even length, so a size of 17 takes 18 bytes in the file.
            std::vector<unsigned char> fmt(size + (size & 1));
            if (std::fread(fmt.data(), 1, fmt.size(), file) != fmt.size())
                return Fail("the WAV format chunk is damaged");
            uint16_t tag = LE16(fmt.data());
            channels = LE16(fmt.data() + 2);
            sampleRate = int(LE32(fmt.data() + 4));
            bitsPerSample = LE16(fmt.data() + 14);
            // WAVE_FORMAT_EXTENSIBLE names its real format in the first two bytes of the sub-format.
            if (tag == FormatExtensible && size >= 26)
                tag = LE16(fmt.data() + 24);
            if (tag != FormatPcm)
                return Fail("the WAV file is not PCM");
            if (channels < 1 || channels > 2)
                return Fail("only mono and stereo WAV files can be encoded");
            // With these depths and one or two channels a frame is 1, 2 or 4 bytes, so Read never
            // divides by zero.
            if (bitsPerSample != 8 && bitsPerSample != 16)
                return Fail("only 8-bit and 16-bit WAV files can be encoded");
            if (sampleRate < 8000 || sampleRate > 48000)
                return Fail("the sample rate of the WAV file cannot be encoded");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return Fail("the WAV file has no format chunk before its data");
            // A writer that did not know the length in advance may leave 0 or 0xFFFFFFFF: read to the end.
            dataLeft = (size == 0 || size == 0xFFFFFFFFu) ? UINT64_MAX : size;
            return true;
        } else {
            if (std::fseek(file, long(size) + long(size & 1), SEEK_CUR) != 0)
                return Fail("the WAV file is damaged");
        }
    }
}

size_t WavReader::Read(std::vector<int16_t>& samples, size_t maxFrames)
{
    const size_t bytesPerSample = size_t(bitsPerSample / 8);
    const size_t frameBytes = bytesPerSample * size_t(channels);
    size_t wanted = maxFrames * frameBytes;
    // Only whole frames are asked for. With 7 bytes left and 4-byte frames, 4 are read and 3 stay
    // behind, and the next call returns 0.
    if (dataLeft < wanted)
        wanted = size_t(dataLeft) / frameBytes * frameBytes;
    raw.resize(wanted);
    const size_t got = wanted ? std::fread(raw.data(), 1, wanted, file) : 0;
    if (got < wanted && std::ferror(file))
        failed = true;
    const size_t frames = got / frameBytes;
    // UINT64_MAX marks an open length and must keep that value; reading then ends with the file.
    if (dataLeft != UINT64_MAX)
        dataLeft -= got;
    samples.resize(frames * size_t(channels));
    if (bitsPerSample == 8) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t((int(raw[i]) - 128) * 256);
    } else {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(LE16(raw.data() + 2 * i));
    }
    return frames;
}

uint64_t WavReader::MissingBytes() const
{
    const uint64_t frameBytes = uint64_t(bitsPerSample / 8) * uint64_t(channels);
    // Less than one frame is the incomplete rest that Read never asks for, so it does not count as
    // missing.
    if (dataLeft == UINT64_MAX || frameBytes == 0 || dataLeft < frameBytes)
        return 0;
    return dataLeft;
}
