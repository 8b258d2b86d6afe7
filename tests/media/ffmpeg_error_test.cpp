// FFmpeg's codes in its own words: the system's errors as strerror gives them, and FFmpeg's
// tagged ones as its documentation prints them.

#include "media/ffmpeg_error.h"

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <cerrno>

namespace orvane::media {
namespace {

TEST(FfmpegErrorText, NamesEachKindOfCode)
{
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {AVERROR(ENOENT), "No such file or directory"},
        {AVERROR(ENOSPC), "No space left on device"},
        {AVERROR_INVALIDDATA, "Invalid data found when processing input"},
        {AVERROR_EOF, "End of file"},
        {AVERROR_ENCODER_NOT_FOUND, "Encoder not found"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ffmpegErrorText(c.code), c.text) << c.code;
}

} // namespace
} // namespace orvane::media
