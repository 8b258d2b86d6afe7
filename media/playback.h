#pragma once

#include "media/audio_decoder.h"
#include "media/sound_output.h"
#include "media/time_stretch.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::media {

// How far the sound that plays has got, as the listener hears it.
struct PlaybackPosition {
    std::uint64_t request = 0; // the play() it belongs to; 0 until a sound is heard
    double seconds = 0;        // into that sound's file at `at`; below 0 while it is still on its way
    double from = 0;           // where in the sound the output began: later than 0 when it
                               // began late and caught up with the clock that asked for it
    std::chrono::steady_clock::time_point at;
    // Whether the sink was playing it then: only then does it tell how far off it is.
    bool playing = false;
};

// What plays, and from where: the file asked for, decoded from the place asked for, sought
// within the same unchanged file and opened anew when it changed; held, muted (silence in
// place of the sound, which runs on), and caught up with where it is due whenever the
// output begins it anew (after a stall, a lost server, a late start); at a rate other than
// 1, stretched with its pitch kept. The output it plays on only asks it for samples.
class Playback final : public SoundOutput::Source {
public:
    using Clock = std::chrono::steady_clock;
    // A request that plays as silence: the file, and why.
    using Report = std::function<void(const std::string &path, const std::string &reason)>;

    struct Request {
        enum class Kind { Play, Pause, Resume, Mute, Unmute, Rate };
        Kind kind;
        std::string path;
        double from = 0; // seconds into the file: where to play from, or where it holds or goes on
        bool held = false;
        std::uint64_t id = 0;
        Clock::time_point at; // when it was made
        double rate = 1;      // Rate: the speed from then on, the pitch kept
    };

    // `interrupted` stops a decoder's work as soon as it is true; `now` is the clock the
    // requests are stamped by.
    Playback(SoundOutput &output, Report report, std::function<bool()> interrupted,
             std::function<Clock::time_point()> now = &Clock::now);
    ~Playback() override;
    Playback(const Playback &) = delete;
    Playback &operator=(const Playback &) = delete;

    // Takes the requests in the order they were made; a sound asked for before the last one
    // is replaced at once, unopened.
    void take(const std::vector<Request> &requests);
    // None until the output has said where the sound is heard.
    std::optional<PlaybackPosition> position() const;

    std::optional<PcmFormat> format() const override;
    void beginning() override;
    std::span<const std::int16_t> next(std::size_t frames) override;
    void refused(const std::string &reason) override;

private:
    void startSound(const Request &request);
    void placeAgain();
    bool isOpen(const std::string &path) const;
    void openDecoder();
    std::uint64_t framesAt(double seconds) const;
    void moveDecoderTo(std::uint64_t target);
    void skipToDue();
    std::size_t decode(std::size_t frames);
    void finishSound();
    bool held() const { return heldAt_.has_value(); }
    double dueSeconds() const;
    double dueSecondsAt(Clock::time_point time) const;
    void setRate(const Request &request);
    std::span<const std::int16_t> stretched(std::size_t frames);

    SoundOutput &output_;
    const Report report_;
    const std::function<bool()> interrupted_;
    const std::function<Clock::time_point()> now_;

    std::unique_ptr<AudioDecoder> decoder_;
    std::string path_;
    std::uint64_t sound_ = 0;
    struct stat opened_ {};
    // Where in the sound it was due when, at the rate it plays at since; where it is held
    // while it is.
    Clock::time_point anchor_;
    double anchorSeconds_ = 0;
    double rate_ = 1;
    std::optional<double> heldAt_;
    bool muted_ = false;
    std::uint64_t decodedFrames_ = 0;
    // Where in the sound the output began it last.
    double begunAt_ = 0;
    std::vector<std::int16_t> buffer_;
    // Set while the rate is not 1.
    std::unique_ptr<TimeStretch> stretch_;
    std::vector<std::int16_t> stretchedOut_;
};

} // namespace orvane::media
