/*
 * Maps a path's ending to a container format, and a format to its channel limit.
 */
#include "media/video_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

namespace orvane::media {

namespace {

constexpr std::array<std::pair<VideoFormat, const char *>, 3> kExtensions{{
    {VideoFormat::Mp4, ".mp4"},
    {VideoFormat::WebM, ".webm"},
    {VideoFormat::Matroska, ".mkv"},
}};

} // namespace

std::optional<VideoFormat> videoFormatFor(const std::string &path)
{
    // Lowers only the path's letter, so kExtensions must stay lower case; tolower is undefined for
    // negative chars, hence the cast.
    const auto sameLetter = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    for (const auto &[format, extension] : kExtensions) {
        const std::size_t n = std::strlen(extension);
        // "a.MKV" (5 > 4) matches, a bare ".mkv" (4 > 4) does not; the size test also keeps the
        // iterator inside the string.
        if (path.size() > n && std::equal(path.end() - std::ptrdiff_t(n), path.end(), extension, sameLetter))
            return format;
    }
    return std::nullopt;
}

int mostAudioChannels(VideoFormat format)
{
    // The encoder puts FLAC in Matroska, and FLAC holds at most 8 channels.
    return format == VideoFormat::Matroska ? 8 : 2;
}

} // namespace orvane::media
