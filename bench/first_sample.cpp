// Reads 16-bit signed samples from standard input (a recorder's raw output) and prints when
// the first one louder than silence arrived, in nanoseconds of CLOCK_REALTIME, as
// `date +%s%N` does.
//
//   parec --raw --format=s16le ... | orvane_first_sample SECONDS
//
// Exit status 0 once a sample arrived, 1 when none did within SECONDS or the input ended,
// 2 on bad use.

#include "wall_clock.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace {

// A null sink's monitor gives exact zeros for silence; a resampler's rounding is within this.
constexpr int kSilence = 8;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane_first_sample SECONDS\n");
        return 2;
    }
    const long long deadline = wallClockNanoseconds() + static_cast<long long>(std::atof(argv[1]) * 1e9);
    std::array<unsigned char, 4096> bytes{};
    std::size_t held = 0; // an odd byte left from the last read
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (wallClockNanoseconds() < deadline) {
        if (poll(&input, 1, static_cast<int>((deadline - wallClockNanoseconds()) / 1000000) + 1) <= 0)
            continue;
        const ssize_t count = read(STDIN_FILENO, bytes.data() + held, bytes.size() - held);
        if (count <= 0)
            return 1;
        const long long at = wallClockNanoseconds();
        const std::size_t total = held + static_cast<std::size_t>(count);
        for (std::size_t i = 0; i + 1 < total; i += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, bytes.data() + i, sizeof sample);
            if (std::abs(int(sample)) > kSilence) {
                std::printf("%lld\n", at);
                return 0;
            }
        }
        held = total % 2;
        if (held)
            bytes[0] = bytes[total - 1];
    }
    return 1;
}
