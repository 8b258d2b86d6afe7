#pragma once

#include <string>

namespace orvane::media {

// Opens `path` for reading only if it is a regular file (after following links). A FIFO,
// device or folder is refused from its stat alone, before any open: opening a FIFO for
// reading waits for a writer, and a device can be read for ever. The open itself does not
// wait either, and the descriptor is checked again in case the file was swapped meanwhile.
// Returns the descriptor (blocking, close-on-exec) or -1 with `reason` set.
int openRegularFile(const std::string &path, std::string &reason);

} // namespace orvane::media
