// libFuzzer target: any bytes, as a file, through AudioDecoder::open and read to the end.
#include "fuzzed_recording.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// The last byte also picks how many channels are taken, so the downmix is fuzzed too, and the
// seeds stay whole files.
constexpr std::array<int, 4> kMostChannels{0, 1, 2, 8};
// Enough to pass every block a decoder emits, and few enough to keep each input quick.
constexpr std::size_t kMostFrames = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int mostChannels = kMostChannels[data[size - 1] % kMostChannels.size()];
    if (auto decoder = openFuzzedRecording(data, size, mostChannels)) {
        std::vector<std::int16_t> block(4096 * static_cast<std::size_t>(decoder->output().channels));
        std::size_t frames = 0;
        while (frames < kMostFrames) {
            const std::size_t got = decoder->read(block.data(), 4096);
            if (got == 0)
                break;
            frames += got;
        }
    }
    return 0;
}
