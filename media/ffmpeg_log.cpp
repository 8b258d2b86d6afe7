/*
 * Sets libavutil's log level, one global that FFmpeg's libraries share.
 */
#include "media/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

namespace orvane::media {

void silenceFfmpegLog()
{
    av_log_set_level(AV_LOG_QUIET);
}

} // namespace orvane::media
