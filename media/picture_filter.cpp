/*
 * Builds an FFmpeg filter graph with a buffer source at one end, a buffer sink at the other and
 * the described filters between, then passes pictures through it. Setup carries one error code
 * along: the first failure skips the remaining steps and becomes the reason. The graph owns both
 * end filters, so freeing it frees them too.
 */
#include "media/picture_filter.h"

#include "media/ffmpeg_error.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

namespace orvane::media {

namespace {

struct InOutDeleter {
    void operator()(AVFilterInOut *io) const { avfilter_inout_free(&io); }
};
using InOut = std::unique_ptr<AVFilterInOut, InOutDeleter>;

// One end of the description, joined to `filter`.
InOut end(const char *name, AVFilterContext *filter)
{
    InOut io(avfilter_inout_alloc());
    if (io) {
        // A copy from FFmpeg's allocator, because avfilter_inout_free() frees the name along with
        // the entry.
        io->name = av_strdup(name);
        io->filter_ctx = filter;
    }
    return io;
}

} // namespace

std::unique_ptr<PictureFilter> PictureFilter::create(const char *description, int width, int height, AVPixelFormat in,
                                                     AVPixelFormat out, AVRational timeBase, std::string &reason)
{
    std::unique_ptr<PictureFilter> filter(new PictureFilter);
    filter->graph_ = avfilter_graph_alloc();
    if (!filter->graph_) {
        reason = "out of memory";
        return nullptr;
    }
    // For 640×360 pictures at 1/30 this begins "video_size=640x360" and has "time_base=1/30"; the
    // pixel format goes in as its number.
    const std::string source = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                               ":pix_fmt=" + std::to_string(in) + ":time_base=" + std::to_string(timeBase.num) + "/" +
                               std::to_string(timeBase.den) + ":pixel_aspect=1/1";
    // AV_PIX_FMT_NONE only ends the list, leaving `out` as the one format the sink accepts.
    const AVPixelFormat outs[] = {out, AV_PIX_FMT_NONE};
    int code = avfilter_graph_create_filter(&filter->in_, avfilter_get_by_name("buffer"), "in", source.c_str(), nullptr,
                                            filter->graph_);
    if (code >= 0)
        code = avfilter_graph_create_filter(&filter->out_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                            filter->graph_);
    if (code >= 0)
        code = av_opt_set_int_list(filter->out_, "pix_fmts", outs, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
    // The description's input is the source's output, and its output the sink's input.
    InOut inputs = end("out", filter->out_), outputs = end("in", filter->in_);
    if (code >= 0 && (!inputs || !outputs))
        code = AVERROR(ENOMEM);
    if (code >= 0) {
        // The parser takes over both lists and may change the pointers, so ownership is released
        // first and whatever it leaves is taken back.
        AVFilterInOut *i = inputs.release(), *o = outputs.release();
        code = avfilter_graph_parse_ptr(filter->graph_, description, &i, &o, nullptr);
        inputs.reset(i);
        outputs.reset(o);
    }
    // Checks the links and settles formats, so it must follow the parse.
    if (code >= 0)
        code = avfilter_graph_config(filter->graph_, nullptr);
    if (code < 0) {
        reason = "cannot set up the pictures' filters: " + ffmpegErrorText(code);
        return nullptr;
    }
    return filter;
}

PictureFilter::~PictureFilter()
{
    avfilter_graph_free(&graph_);
}

int PictureFilter::send(AVFrame *picture)
{
    // KEEP_REF makes the source take its own reference, leaving the caller's frame intact.
    return av_buffersrc_add_frame_flags(in_, picture, AV_BUFFERSRC_FLAG_KEEP_REF);
}

int PictureFilter::receive(AVFrame *picture)
{
    return av_buffersink_get_frame(out_, picture);
}

} // namespace orvane::media
