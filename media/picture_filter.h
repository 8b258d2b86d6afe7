#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

#include <memory>
#include <string>

struct AVFilterGraph;
struct AVFilterContext;

namespace orvane::media {

// FFmpeg's filters, as a description gives them, from pictures of one size and pixel format
// to pictures in `out` pixels: a picture in, and then whatever the filters have ready.
class PictureFilter {
public:
    // nullptr, with `reason`, when the filters cannot be set up.
    static std::unique_ptr<PictureFilter> create(const char *description, int width, int height, AVPixelFormat in,
                                                 AVPixelFormat out, AVRational timeBase, std::string &reason);
    ~PictureFilter();
    PictureFilter(const PictureFilter &) = delete;
    PictureFilter &operator=(const PictureFilter &) = delete;

    // Hands in a picture, which stays the caller's; nullptr: there are no more.
    int send(AVFrame *picture);
    // The next picture out: AVERROR(EAGAIN) until the filters have one, AVERROR_EOF after the last.
    int receive(AVFrame *picture);

private:
    PictureFilter() = default;
    AVFilterGraph *graph_ = nullptr;
    AVFilterContext *in_ = nullptr;
    AVFilterContext *out_ = nullptr;
};

} // namespace orvane::media
