/*
 * Changes a sound's speed without its pitch by passing 16-bit interleaved frames through Rubber
 * Band, which works on one float plane per channel. push() splits and scales the samples into
 * planes_ and hands them over; pull() retrieves what is ready into the same planes and interleaves
 * it into out_. reset() primes the stretcher with silence and sets delay_, which pull() uses up
 * before it returns any sound.
 */
#include "media/time_stretch.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>

namespace orvane::media {

namespace {

using RubberBand::RubberBandStretcher;

constexpr float kFullScale = 32768.0f;

std::int16_t toSample(float value)
{
    // Full scale is lopsided: 1.0 becomes 32768 and is clamped to 32767, while -1.0 fits as
    // -32768.
    return static_cast<std::int16_t>(std::clamp(std::lround(value * kFullScale), -32768L, 32767L));
}

} // namespace

TimeStretch::TimeStretch(PcmFormat format, double rate)
    : format_(format)
    , stretcher_(std::make_unique<RubberBandStretcher>(
          static_cast<std::size_t>(format.sampleRate), static_cast<std::size_t>(format.channels),
          RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionEngineFiner, 1 / rate))
    , planes_(static_cast<std::size_t>(format.channels))
{
    reset();
}

// Defined here because the header only declares RubberBandStretcher, and unique_ptr needs the
// whole type to delete it.
TimeStretch::~TimeStretch() = default;

void TimeStretch::setRate(double rate)
{
    // The ratio is output length over input length: rate 2 gives 0.5, half as many frames.
    stretcher_->setTimeRatio(1 / rate);
}

// The stretcher starts on the silence it asks for, so that the sound's first frame comes out
// whole after the delay it names, which is dropped.
void TimeStretch::reset()
{
    stretcher_->reset();
    const std::size_t pad = stretcher_->getPreferredStartPad();
    for (auto &plane : planes_)
        plane.assign(pad, 0.0f);
    process(pad, false);
    delay_ = stretcher_->getStartDelay();
}

std::size_t TimeStretch::wanted() const
{
    return stretcher_->getSamplesRequired();
}

void TimeStretch::push(std::span<const std::int16_t> samples, bool last)
{
    const auto channels = static_cast<std::size_t>(format_.channels);
    const std::size_t frames = samples.size() / channels;
    for (std::size_t c = 0; c < channels; ++c) {
        planes_[c].resize(frames);
        for (std::size_t i = 0; i < frames; ++i)
            planes_[c][i] = static_cast<float>(samples[i * channels + c]) / kFullScale;
    }
    process(frames, last);
}

void TimeStretch::process(std::size_t frames, bool last)
{
    std::vector<const float *> in;
    for (const auto &plane : planes_)
        in.push_back(plane.data());
    stretcher_->process(in.data(), frames, last);
}

std::span<const std::int16_t> TimeStretch::pull(std::size_t frames)
{
    const auto channels = static_cast<std::size_t>(format_.channels);
    out_.clear();
    while (out_.size() < frames * channels) {
        const int available = stretcher_->available();
        // 0 means more input is needed, below 0 that the sound has ended and been read out.
        if (available <= 0)
            break;
        // Dropped and kept frames never share a retrieve: with a delay of 1000 and 600 available,
        // 600 go, then at most 400.
        const std::size_t want = delay_ > 0 ? delay_ : frames - out_.size() / channels;
        const std::size_t take = std::min(want, static_cast<std::size_t>(available));
        std::vector<float *> planes;
        for (auto &plane : planes_) {
            plane.resize(take);
            planes.push_back(plane.data());
        }
        const std::size_t got = stretcher_->retrieve(planes.data(), take);
        if (delay_ > 0) {
            delay_ -= std::min(delay_, got);
            continue;
        }
        for (std::size_t i = 0; i < got; ++i) {
            for (std::size_t c = 0; c < channels; ++c)
                out_.push_back(toSample(planes_[c][i]));
        }
    }
    // The span points into out_, so it holds only until the next pull().
    return out_;
}

} // namespace orvane::media
