#include "media/playback.h"

#include <algorithm>

namespace orvane::media {

namespace {

// A sound that would start this much later than where it was asked for is heard from there
// (the server asks for half a second at a time); one written further ahead of where it is due
// than kAheadSeconds is sought back.
constexpr double kLateSeconds = 0.5;
constexpr double kAheadSeconds = 0.01;
// The fewest frames handed to the stretcher at a time, when it names no number itself.
constexpr std::size_t kStretchBlock = 512;

int decimationOf(PcmFormat recording)
{
    return (recording.sampleRate + kMaxStreamRate - 1) / kMaxStreamRate;
}

PcmFormat streamFormatOf(PcmFormat recording)
{
    return {recording.sampleRate / decimationOf(recording), recording.channels};
}

double secondsSince(Playback::Clock::time_point from, Playback::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

Playback::Playback(SoundOutput &output, Report report, std::function<bool()> interrupted,
                   std::function<Clock::time_point()> now)
    : output_(output)
    , report_(std::move(report))
    , interrupted_(std::move(interrupted))
    , now_(std::move(now))
{
}

Playback::~Playback() = default;

void Playback::take(const std::vector<Request> &requests)
{
    const auto last = std::find_if(requests.rbegin(), requests.rend(),
                                   [](const Request &request) { return request.kind == Request::Kind::Play; });
    const Request *lastPlay = last == requests.rend() ? nullptr : &*last;
    bool placeAgain = false;
    for (const Request &request : requests) {
        switch (request.kind) {
        case Request::Kind::Play:
            if (&request == lastPlay)
                startSound(request);
            break;
        case Request::Kind::Pause:
            if (!heldAt_)
                heldAt_ = request.from;
            break;
        case Request::Kind::Resume:
            // A server may play on a moment after it is asked to hold, or lose a moment as it
            // goes on: what it holds is replaced from where the caller resumes, so that holds
            // add up to nothing.
            placeAgain |= heldAt_.has_value() && decoder_ != nullptr;
            if (heldAt_) {
                anchor_ = request.at;
                anchorSeconds_ = request.from;
            }
            heldAt_.reset();
            break;
        case Request::Kind::Mute:
        case Request::Kind::Unmute:
            placeAgain |= muted_ != (request.kind == Request::Kind::Mute);
            muted_ = request.kind == Request::Kind::Mute;
            break;
        case Request::Kind::Rate:
            // What the server holds was stretched at the rate before: it is replaced at once.
            placeAgain |= request.rate != rate_ && decoder_ != nullptr;
            setRate(request);
            break;
        }
    }
    output_.hold(held());
    if (lastPlay)
        output_.start(format());
    else if (placeAgain)
        this->placeAgain();
}

// Replaces what the output holds from where the sound is due: unmuted, the rest of a sound
// whose end was already written is decoded again, from the file as it is now, so in the
// format it has now.
void Playback::placeAgain()
{
    if (!decoder_ && !muted_ && !path_.empty())
        openDecoder();
    const auto wanted = format();
    const auto open = output_.format();
    if (wanted && open && !(*wanted == *open))
        output_.start(wanted);
    else
        output_.restart();
}

void Playback::setRate(const Request &request)
{
    anchorSeconds_ = dueSecondsAt(request.at);
    anchor_ = request.at;
    rate_ = request.rate;
    if (rate_ == 1)
        stretch_.reset();
}

void Playback::startSound(const Request &request)
{
    sound_ = request.id;
    anchor_ = request.at;
    anchorSeconds_ = request.from;
    heldAt_.reset();
    if (request.held)
        heldAt_ = request.from;
    if (!isOpen(request.path)) {
        path_ = request.path;
        openDecoder();
    }
    if (decoder_)
        moveDecoderTo(framesAt(request.from));
}

// The file at `path` is the one being decoded, unchanged since it was opened.
bool Playback::isOpen(const std::string &path) const
{
    struct stat now {};
    return decoder_ && path == path_ && ::stat(path.c_str(), &now) == 0 && sameFile(now, opened_);
}

void Playback::openDecoder()
{
    decoder_.reset();
    decodedFrames_ = 0;
    opened_ = {};
    ::stat(path_.c_str(), &opened_);
    std::string reason;
    decoder_ = AudioDecoder::open(path_, 2, reason, interrupted_);
    if (!decoder_ && !interrupted_())
        report_(path_, reason);
}

std::optional<PcmFormat> Playback::format() const
{
    if (!decoder_)
        return {};
    return streamFormatOf(decoder_->output());
}

// Frames of the stream the current decoder feeds, which are the recording's own unless its
// rate is above a stream's.
std::uint64_t Playback::framesAt(double seconds) const
{
    return static_cast<std::uint64_t>(std::max(seconds, 0.0) * format()->sampleRate);
}

// Goes on from stream frame `target`: by seeking where the decoder can, else by decoding up
// to it, from the file's start again when it is behind.
void Playback::moveDecoderTo(std::uint64_t target)
{
    if (decodedFrames_ == target)
        return;
    const auto step = static_cast<std::uint64_t>(decimationOf(decoder_->output()));
    if (decoder_->seek(target * step)) {
        decodedFrames_ = target;
        return;
    }
    if (target < decodedFrames_)
        openDecoder();
    if (!decoder_)
        return;
    const auto rate = static_cast<std::uint64_t>(format()->sampleRate);
    while (decoder_ && decodedFrames_ < target && !interrupted_()) {
        const std::size_t got = decode(std::min(target - decodedFrames_, rate));
        decodedFrames_ += got;
        if (got == 0)
            finishSound();
    }
}

double Playback::dueSeconds() const
{
    return dueSecondsAt(now_());
}

double Playback::dueSecondsAt(Clock::time_point time) const
{
    return heldAt_ ? *heldAt_ : anchorSeconds_ + secondsSince(anchor_, time) * rate_;
}

// Stretched, the sound begins exactly where it is due, as what the stretcher held is lost.
void Playback::beginning()
{
    if (decoder_ && rate_ != 1) {
        moveDecoderTo(framesAt(dueSeconds()));
        if (!stretch_ || !(stretch_->format() == *format()))
            stretch_ = std::make_unique<TimeStretch>(*format(), rate_);
        stretch_->setRate(rate_);
        stretch_->reset();
    } else {
        skipToDue();
    }
    const auto stream = output_.format();
    begunAt_ = stream ? static_cast<double>(decodedFrames_) / stream->sampleRate : 0;
}

// A sound asked for while there was no output, heard late, or already written ahead of where
// it is due goes on from where it is due; one that starts a little late is heard from where
// it was asked for.
void Playback::skipToDue()
{
    if (!decoder_)
        return;
    const int rate = format()->sampleRate;
    const std::uint64_t due = framesAt(dueSeconds());
    const auto slack = static_cast<std::uint64_t>(kLateSeconds * rate);
    const auto ahead = static_cast<std::uint64_t>(kAheadSeconds * rate);
    if (decodedFrames_ <= due + ahead && decodedFrames_ + slack >= due)
        return;
    moveDecoderTo(due);
}

// Decodes up to `frames` frames of the stream into buffer_, each the mean of as many of the
// recording's as its rate is above the stream's; returns the frames decoded.
std::size_t Playback::decode(std::size_t frames)
{
    const auto channels = static_cast<std::size_t>(decoder_->output().channels);
    const auto step = static_cast<std::size_t>(decimationOf(decoder_->output()));
    buffer_.resize(frames * step * channels);
    const std::size_t got = decoder_->read(buffer_.data(), frames * step) / step;
    for (std::size_t i = 0; step > 1 && i < got * channels; ++i) {
        const std::size_t frame = i / channels;
        const std::size_t channel = i % channels;
        int sum = 0;
        for (std::size_t k = 0; k < step; ++k)
            sum += buffer_[(frame * step + k) * channels + channel];
        buffer_[i] = static_cast<std::int16_t>(sum / static_cast<int>(step));
    }
    return got;
}

std::span<const std::int16_t> Playback::next(std::size_t frames)
{
    if (stretch_)
        return stretched(frames);
    if (!decoder_)
        return {};
    const auto channels = static_cast<std::size_t>(decoder_->output().channels);
    const std::size_t got = decode(frames);
    decodedFrames_ += got;
    if (got < frames)
        finishSound();
    const std::span<std::int16_t> samples(buffer_.data(), got * channels);
    if (muted_)
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
    return samples;
}

// The stretcher fed from the decoder until it gives `frames`, or the sound ends and it has
// given all it holds.
std::span<const std::int16_t> Playback::stretched(std::size_t frames)
{
    std::vector<std::int16_t> &out = stretchedOut_;
    out.clear();
    const auto channels = static_cast<std::size_t>(stretch_->format().channels);
    while (out.size() < frames * channels) {
        const auto samples = stretch_->pull(frames - out.size() / channels);
        out.insert(out.end(), samples.begin(), samples.end());
        if (!samples.empty())
            continue;
        if (!decoder_)
            break;
        const std::size_t want = std::max<std::size_t>(stretch_->wanted(), kStretchBlock);
        const std::size_t got = decode(want);
        decodedFrames_ += got;
        stretch_->push({buffer_.data(), got * channels}, got < want);
        if (got < want)
            finishSound();
    }
    if (muted_)
        std::fill(out.begin(), out.end(), std::int16_t{0});
    return out;
}

void Playback::finishSound()
{
    if (!decoder_->error().empty() && !interrupted_())
        report_(path_, "stopped: " + decoder_->error());
    decoder_.reset();
}

void Playback::refused(const std::string &reason)
{
    report_(path_, reason);
    decoder_.reset();
}

std::optional<PlaybackPosition> Playback::position() const
{
    const auto heard = output_.heard();
    if (!heard)
        return {};
    // The stream's seconds are the sound's at its rate, which it has kept since it began.
    return PlaybackPosition{sound_, begunAt_ + heard->seconds * rate_, begunAt_, now_(), heard->playing};
}

} // namespace orvane::media
