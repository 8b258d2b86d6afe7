/*
 * Turns an FFmpeg error code into text through a zeroed, fixed-size local buffer.
 */
#include "media/ffmpeg_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace orvane::media {

std::string ffmpegErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace orvane::media
