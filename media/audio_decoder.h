#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvane::media {

// What read() delivers: interleaved signed 16-bit samples at this rate and channel count.
struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    friend bool operator==(const PcmFormat &, const PcmFormat &) = default;
};

// Streaming decode of one recording (WAV in any PCM or float layout, FLAC, Ogg Vorbis or
// Opus, MP3, AIFF) through libsndfile, at the file's own rate. A recording with more channels
// than the caller takes is mixed down to stereo (mono for a caller that takes one) by
// downmixGains(), its channels placed by the file's own channel map, else by the order its
// format defines for the count; one passed on whole comes in the order of speakerMask().
// Memory stays a few hundred kilobytes whatever the length.
class AudioDecoder {
public:
    // The rates a source may have; anything outside is refused as absurd.
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 768000;
    // A recording of more channels than this is refused.
    static constexpr int kMaxChannels = 64;
    // Opening reads at most this much of the file before the audio is found.
    static constexpr std::int64_t kHeaderReadLimit = 32 << 20;

    // Opens `path` for streaming decode, mixed down when it has more than `mostChannels`
    // channels (0: as many as it has). Refuses what is not a regular file without opening it
    // for reading. On failure returns nullptr and sets `reason` to a short phrase naming why
    // ("not a regular file", "not a recognised audio file", ...).
    static std::unique_ptr<AudioDecoder> open(const std::string &path, int mostChannels, std::string &reason);
    // The same, giving up with the reason "interrupted" as soon as `interrupted` returns true;
    // it is asked between reads, here and in read().
    static std::unique_ptr<AudioDecoder> open(const std::string &path, int mostChannels, std::string &reason,
                                              std::function<bool()> interrupted);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    PcmFormat source() const; // as the file has it
    PcmFormat output() const; // as read() delivers it
    // Where the channels read() delivers sound, as WAVE_FORMAT_EXTENSIBLE's speaker mask
    // (front left 0x1, front right 0x2, centre 0x4, LFE 0x8, ...), the channels in the order
    // of its bits; 0 when some have no place of their own, and then they come as the file
    // has them.
    std::uint32_t speakerMask() const;
    // Writes up to `frames` frames into `out`; returns the frames written, 0 at the end.
    // A decoding error mid-stream ends the stream early; error() then says why.
    std::size_t read(std::int16_t *out, std::size_t frames);
    // Goes on from frame `frame` of the recording; false, reading on as before, where the
    // file cannot seek there.
    bool seek(std::uint64_t frame);
    const std::string &error() const;

private:
    struct State;
    explicit AudioDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace orvane::media
