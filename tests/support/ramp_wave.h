#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace orvane {

// A PCM WAV file of `data`, interleaved samples of `bits` (16 or 24) each.
inline std::string pcmWave(int channels, int bits, std::uint32_t rate, const std::string &data)
{
    const auto field = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    const int block = channels * bits / 8;
    const std::string fmt =
        field(1, 2) + field(channels, 2) + field(rate, 4) + field(rate * block, 4) + field(block, 2) + field(bits, 2);
    const std::string body = "WAVEfmt " + field(16, 4) + fmt + "data" + field(data.size(), 4) + data;
    return "RIFF" + field(body.size(), 4) + body;
}

// A PCM WAV file of `frames` frames of a ramp, `bits` (16 or 24) a sample: sample i, counted
// across the channels, is i × `step` in its top 16 bits, wrapping.
inline std::string rampWave(int channels, int bits, int frames, std::uint32_t rate = 8000, int step = 97)
{
    std::string data;
    for (int i = 0; i < frames * channels; ++i) {
        const auto value = static_cast<std::uint32_t>(i * step) << (bits - 16);
        for (int byte = 0; byte < bits / 8; ++byte)
            data += static_cast<char>((value >> (8 * byte)) & 0xFF);
    }
    return pcmWave(channels, bits, rate, data);
}

// A 16-bit mono WAV file of `samples`.
inline std::string monoWave(std::uint32_t rate, const std::vector<std::int16_t> &samples)
{
    std::string data;
    for (const std::int16_t sample : samples) {
        data += static_cast<char>(sample & 0xFF);
        data += static_cast<char>((sample >> 8) & 0xFF);
    }
    return pcmWave(1, 16, rate, data);
}

// The 16-bit sample a ramp of 16 bits has first at `frame`.
inline std::int16_t rampAt(std::int64_t frame, int channels = 1, int step = 97)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((frame * channels * step) & 0xFFFF));
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace orvane
