#pragma once

// The fuzzer's bytes as a recording: a file with no name, opened by the decoder as any file is.

#include "media/audio_decoder.h"

#include <cstdint>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

inline std::unique_ptr<orvane::media::AudioDecoder> openFuzzedRecording(const std::uint8_t *data, std::size_t size,
                                                                        int mostChannels)
{
    const int file = ::memfd_create("input", MFD_CLOEXEC);
    if (file < 0)
        return nullptr;
    std::unique_ptr<orvane::media::AudioDecoder> decoder;
    if (::write(file, data, size) == static_cast<ssize_t>(size)) {
        std::string reason;
        decoder = orvane::media::AudioDecoder::open("/proc/self/fd/" + std::to_string(file), mostChannels, reason);
    }
    // The decoder holds the file open itself.
    ::close(file);
    return decoder;
}
