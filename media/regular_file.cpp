/*
 * Looks at the path with stat, opens it, looks again at what was opened, then makes the descriptor
 * blocking; a failure at any step returns -1 with no descriptor left open.
 */
#include "media/regular_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::media {

int openRegularFile(const std::string &path, std::string &reason)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        reason = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(before.st_mode)) {
        reason = S_ISDIR(before.st_mode) ? "a folder, not a regular file" : "not a regular file";
        return -1;
    }
    // O_NONBLOCK lets the open return at once if a FIFO took the path after the stat; O_NOCTTY
    // keeps a terminal from becoming the process's controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    // fstat asks about the open file itself, so a later rename cannot change the answer.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return -1;
    }
    // Regular files never wait on reads; this only keeps the descriptor ordinary for its users.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace orvane::media
