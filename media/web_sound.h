#pragma once

#include <string>

namespace orvane::media {

// A recording (any file AudioDecoder reads) encoded for web pages: AAC-LC in an MPEG-4
// audio file (.m4a), stereo at 44.1 kHz, 96 kb/s, the index at the front so that playing
// can start before the whole file has come. Current Chromium, Firefox and Safari all decode
// it. The file appears at `target` only when it is complete (a PendingFile). On failure
// returns false and sets `reason` to a short phrase naming why.
bool encodeWebSound(const std::string &source, const std::string &target, std::string &reason);

} // namespace orvane::media
