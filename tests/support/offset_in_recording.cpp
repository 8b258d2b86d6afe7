// Where in a recording a stretch of what the sink played comes from, for the end-to-end
// checks: the offset of greatest normalised cross-correlation, searched sample by sample.
//
//   orvane_offset_in_recording RECORDING HEARD AT LENGTH FROM TO
//
// Both files are raw signed 16-bit mono at 44.1 kHz. The stretch of HEARD from AT seconds,
// LENGTH long, is looked for in RECORDING between FROM and TO seconds; prints the offset in
// seconds and the correlation (1: the same samples, scaled).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kRate = 44100;

std::vector<double> samples(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<double> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    return out;
}

std::size_t at(double seconds)
{
    return seconds <= 0 ? 0 : static_cast<std::size_t>(std::lround(seconds * kRate));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s RECORDING HEARD AT LENGTH FROM TO\n", argv[0]);
        return 2;
    }
    const std::vector<double> recording = samples(argv[1]);
    const std::vector<double> heard = samples(argv[2]);
    const std::size_t start = at(std::atof(argv[3]));
    const std::size_t length = at(std::atof(argv[4]));
    const std::size_t from = at(std::atof(argv[5]));
    const std::size_t to = std::min(at(std::atof(argv[6])), recording.size() - std::min(recording.size(), length));
    if (length == 0 || start + length > heard.size() || from > to) {
        std::fprintf(stderr, "%s: the stretch or the range lies outside the files\n", argv[0]);
        return 2;
    }
    double heardEnergy = 0;
    for (std::size_t i = 0; i < length; ++i)
        heardEnergy += heard[start + i] * heard[start + i];
    double best = -2;
    std::size_t bestAt = from;
    for (std::size_t offset = from; offset <= to; ++offset) {
        double product = 0;
        double energy = 0;
        for (std::size_t i = 0; i < length; ++i) {
            product += heard[start + i] * recording[offset + i];
            energy += recording[offset + i] * recording[offset + i];
        }
        const double correlation = energy > 0 && heardEnergy > 0 ? product / std::sqrt(energy * heardEnergy) : 0;
        if (correlation > best) {
            best = correlation;
            bestAt = offset;
        }
    }
    std::printf("%.5f %.3f\n", static_cast<double>(bestAt) / kRate, best);
    return 0;
}
