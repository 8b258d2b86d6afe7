// Begins a loud sound anew on the sound server every 1.2 s, a silent one between, and prints
// for each loud one when it was asked for and when the output's heard position puts its
// first sample, in nanoseconds of CLOCK_REALTIME, as `date +%s%N` does:
//
//   orvane_heard_onset COUNT      # COUNT lines "ASKED REPORTED"
//
// Beside a recording of the sink's monitor (bench/heard_onset.sh) it tells how far the heard
// position the program corrects its sound by is from what the server really plays.
// Exit status 0 once every loud sound was heard, 1 when one was not within its 1.2 s, 2 on
// bad use.

#include "wall_clock.h"

#include "media/pulse_output.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using orvane::media::PcmFormat;
using orvane::media::SoundOutput;

// Mono at the null sink's rate, so that no resampler smears the onset.
class Steps : public SoundOutput::Source {
public:
    std::optional<PcmFormat> format() const override { return PcmFormat{44100, 1}; }
    void beginning() override {}
    std::span<const std::int16_t> next(std::size_t frames) override
    {
        samples_.assign(frames, loud ? 8000 : 0);
        return samples_;
    }
    void refused(const std::string &reason) override { std::fprintf(stderr, "refused: %s\n", reason.c_str()); }

    bool loud = false;

private:
    std::vector<std::int16_t> samples_;
};

} // namespace

int main(int argc, char *argv[])
{
    const int count = argc == 2 ? std::atoi(argv[1]) : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: orvane_heard_onset COUNT\n");
        return 2;
    }
    Steps source;
    orvane::media::PulseOutput output({"orvane-bench", "orvane-bench", "music"}, source, [] { return true; });
    const auto runFor = [&](long long nanoseconds, const auto &each) {
        for (const long long end = wallClockNanoseconds() + nanoseconds; wallClockNanoseconds() < end;) {
            output.recover();
            output.wait();
            each();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    output.start(source.format());
    runFor(1'500'000'000, [] {});
    for (int i = 0; i < 2 * count; ++i) {
        source.loud = i % 2 == 0;
        const long long asked = wallClockNanoseconds();
        output.restart();
        long long reported = 0;
        // Read once the sound has played a while, past any timing taken while it was on its way.
        runFor(1'200'000'000, [&] {
            const auto heard = output.heard();
            if (source.loud && !reported && heard && heard->playing && heard->seconds > 0.3)
                reported = wallClockNanoseconds() - static_cast<long long>(heard->seconds * 1e9);
        });
        if (!source.loud)
            continue;
        if (!reported)
            return 1;
        std::printf("%lld %lld\n", asked, reported);
    }
    return 0;
}
