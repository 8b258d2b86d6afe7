// Preloaded into a program, makes every O_TMPFILE open fail as on a file system without it
// (EOPNOTSUPP), so the checks reach the named fallback on any machine; and renameat2 with
// any flag, as on one without those (EINVAL).
#undef _FORTIFY_SOURCE // its inline open() would stand in the way of this one
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenFunction = int (*)(const char *, int, ...);

int openNamed(OpenFunction next, const char *path, int flags, va_list rest)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(rest, unsigned int)) : 0;
    return next(path, flags, mode);
}

} // namespace

#define ORVANE_OPEN_NAMED_ONLY(symbol)                                                                                 \
    extern "C" int symbol(const char *path, int flags, ...)                                                            \
    {                                                                                                                  \
        static const auto next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, #symbol));                            \
        va_list rest;                                                                                                  \
        va_start(rest, flags);                                                                                         \
        const int fd = openNamed(next, path, flags, rest);                                                             \
        va_end(rest);                                                                                                  \
        return fd;                                                                                                     \
    }

ORVANE_OPEN_NAMED_ONLY(open)
ORVANE_OPEN_NAMED_ONLY(open64)

// Declared here, not by <stdio.h>, whose declaration says it throws nothing.
extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    using RenameFunction = int (*)(int, const char *, int, const char *);
    static const auto renameat = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "renameat"));
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return renameat(fromFolder, from, toFolder, to);
}
