#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reads the PCM samples of a WAV file: 8-bit unsigned or 16-bit signed, one or two channels.
class WavReader
{
public:
    ~WavReader();
    // Opens the file and reads its header; on failure error() says why.
    bool Open(const std::string& path);
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    int BitsPerSample() const { return bitsPerSample; }
    // Reads up to maxFrames frames as interleaved 16-bit samples; 0 at the end of the data.
    size_t Read(std::vector<int16_t>& samples, size_t maxFrames);
    // True when the last Read stopped on a read error rather than the end of the data.
    bool Failed() const { return failed; }
    const std::string& Error() const { return error; }
    // Bytes of sound data the header declared but the file did not hold, once Read has returned 0;
    // 0 when the data was whole or its length was left open.
    uint64_t MissingBytes() const;

private:
    bool Fail(const std::string& message);

    std::FILE* file = nullptr;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    uint64_t dataLeft = 0;
    bool failed = false;
    std::string error;
    std::vector<unsigned char> raw;
};
