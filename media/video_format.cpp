/*
 * One constant table holds what sets the formats apart, and the functions here answer from it,
 * either by matching a path's ending or by looking up a format's row.
 */
#include "media/video_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace orvane::media {

namespace {

constexpr struct Kind {
    VideoFormat format;
    const char *extension;
    int mostAudioChannels;
    bool chapters;
    bool colourDetail;
} kKinds[] = {
    {VideoFormat::Mp4, ".mp4", 2, true, true},       {VideoFormat::WebM, ".webm", 2, true, true},
    {VideoFormat::Matroska, ".mkv", 8, true, false}, {VideoFormat::Gif, ".gif", 0, false, false},
    {VideoFormat::WebP, ".webp", 0, false, false},
};

// The search result is dereferenced with no test for the end, so every VideoFormat value needs its
// row in kKinds.
const Kind &kindOf(VideoFormat format)
{
    return *std::find_if(std::begin(kKinds), std::end(kKinds), [format](const Kind &k) { return k.format == format; });
}

} // namespace

std::optional<VideoFormat> videoFormatFor(const std::string &path)
{
    // Only the path's letter is lowered, so the table's extensions must be in lower case; the cast
    // keeps negative chars out of tolower, which is undefined for them.
    const auto sameLetter = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    for (const Kind &kind : kKinds) {
        const std::size_t n = std::strlen(kind.extension);
        // The strict comparison keeps the start of the range inside the string and wants a name
        // before the extension: "a.MP4" (5 > 4) matches, a bare ".mp4" does not.
        if (path.size() > n && std::equal(path.end() - std::ptrdiff_t(n), path.end(), kind.extension, sameLetter))
            return kind.format;
    }
    return std::nullopt;
}

int mostAudioChannels(VideoFormat format)
{
    return kindOf(format).mostAudioChannels;
}

bool holdsChapters(VideoFormat format)
{
    return kindOf(format).chapters;
}

bool choosesColourDetail(VideoFormat format)
{
    return kindOf(format).colourDetail;
}

} // namespace orvane::media
