// Copies 16-bit signed mono samples from standard input (a recorder's raw output) to FILE
// and, once the input ends, prints when its first sample arrived as the recorder delivered
// the whole recording, in nanoseconds of CLOCK_REALTIME, as `date +%s%N` does: sample k then
// arrived at that time plus k / RATE seconds. Each read tells the arrival of the last sample
// it brought; the earliest of those, taken back to sample 0, is the one least held up on
// the way, so a recorder that delivered in bursts does not shift the clock.
//
//   parec --raw --format=s16le --channels=1 ... | orvane_heard_clock RATE FILE
//
// Exit status 0 once the input ended after at least one sample, 1 when there was none or
// FILE could not be written, 2 on bad use.

#include "wall_clock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <unistd.h>

int main(int argc, char *argv[])
{
    const double rate = argc == 3 ? std::atof(argv[1]) : 0;
    if (rate <= 0) {
        std::fprintf(stderr, "usage: orvane_heard_clock RATE FILE\n");
        return 2;
    }
    std::FILE *out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    std::array<unsigned char, 4096> bytes{};
    long long total = 0;
    long long first = std::numeric_limits<long long>::max();
    for (ssize_t count; (count = read(STDIN_FILENO, bytes.data(), bytes.size())) > 0;) {
        const long long at = wallClockNanoseconds();
        total += count;
        first = std::min(first, at - static_cast<long long>(static_cast<double>(total / 2) / rate * 1e9));
        if (std::fwrite(bytes.data(), 1, static_cast<std::size_t>(count), out) != static_cast<std::size_t>(count)) {
            std::perror(argv[2]);
            return 1;
        }
    }
    if (std::fclose(out) != 0 || total < 2)
        return 1;
    std::printf("%lld\n", first);
    return 0;
}
