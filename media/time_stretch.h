#pragma once

#include "media/audio_decoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace orvane::media {

// A sound played faster or slower with its own pitch: 16-bit interleaved frames in, the same
// out at `rate` times the speed. Rubber Band's R3 engine, which keeps a recording's attacks
// where they fall, in its real-time mode, so the rate may change as it goes.
class TimeStretch {
public:
    TimeStretch(PcmFormat format, double rate);
    ~TimeStretch();
    TimeStretch(const TimeStretch &) = delete;
    TimeStretch &operator=(const TimeStretch &) = delete;

    PcmFormat format() const { return format_; }
    void setRate(double rate);
    // Forgets what it holds: the next frames given are the sound's first, heard at once.
    void reset();
    // How many frames it wants before it gives any more.
    std::size_t wanted() const;
    // Takes frames; `last` when the sound ends with them.
    void push(std::span<const std::int16_t> samples, bool last);
    // Up to `frames` stretched frames, interleaved; fewer when it holds fewer.
    std::span<const std::int16_t> pull(std::size_t frames);

private:
    void process(std::size_t frames, bool last);

    PcmFormat format_;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
    // The stretcher's output from before the sound's first frame, still to be dropped.
    std::size_t delay_ = 0;
    std::vector<std::vector<float>> planes_;
    std::vector<std::int16_t> out_;
};

} // namespace orvane::media
