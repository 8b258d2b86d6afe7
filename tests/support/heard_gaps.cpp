// The silent stretches in what the sink played, for the end-to-end checks: each run of at
// least MIN seconds of 10 ms windows none of whose samples is louder than a whisper.
//
//   orvane_heard_gaps HEARD MIN
//
// HEARD is raw signed 16-bit mono at 44.1 kHz; prints when it first sounded, then the start
// and end of each stretch, in seconds, a line each. Stretches at the file's ends (before
// anything sounded, after it ended) are left out.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kWindow = kRate / 100;
constexpr int kWhisper = 64;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s HEARD MIN\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    const std::size_t windows = bytes.size() / 2 / kWindow;
    const double least = std::atof(argv[2]);
    const auto silent = [&](std::size_t window) {
        for (std::size_t i = window * kWindow; i < (window + 1) * kWindow; ++i) {
            const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                          (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
            if (std::abs(sample) > kWhisper)
                return false;
        }
        return true;
    };
    std::size_t window = 0;
    while (window < windows && silent(window))
        ++window;
    std::printf("%.3f\n", static_cast<double>(window * kWindow) / kRate);
    while (window < windows) {
        const std::size_t start = window;
        while (window < windows && silent(window))
            ++window;
        const double seconds = static_cast<double>((window - start) * kWindow) / kRate;
        if (seconds >= least && window < windows)
            std::printf("%.3f %.3f\n", static_cast<double>(start * kWindow) / kRate,
                        static_cast<double>(window * kWindow) / kRate);
        window += window == start;
    }
    return 0;
}
