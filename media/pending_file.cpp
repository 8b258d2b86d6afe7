#include "media/pending_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::media {

namespace {

constexpr int kNameAttempts = 100;
// The longest name in a folder, less what makeBeside adds: ".XXXXXX.part".
constexpr std::size_t kMostBaseName = NAME_MAX - 12;

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// How much of `target` a name beside it keeps: all of it, but for a name near the longest a
// folder takes, which is shortened so that the name beside it still fits.
std::size_t keptOf(const std::string &target)
{
    const std::size_t slash = target.rfind('/');
    const std::size_t nameLength = target.size() - (slash == std::string::npos ? 0 : slash + 1);
    return target.size() - (nameLength > kMostBaseName ? nameLength - kMostBaseName : 0);
}

// Whether an O_TMPFILE open failed because the file system or the kernel does not offer it.
bool refusesUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

bool replaceable(const std::string &target, std::string &reason)
{
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return true;
    reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return false;
}

std::string makeBeside(const std::string &target, const std::function<bool(const std::string &name)> &make)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    const std::size_t kept = keptOf(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = target.substr(0, kept) + ".XXXXXX.part";
        for (std::size_t i = kept + 1; i < kept + 7; ++i)
            name[i] = kLetters[letter(random)];
        if (make(name))
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool isBeside(const std::string &target, const std::string &name)
{
    static constexpr std::string_view kSuffix = ".part";
    const std::size_t kept = keptOf(target);
    if (name.size() != kept + 12 || name.compare(0, kept, target, 0, kept) != 0 || name[kept] != '.' ||
        !name.ends_with(kSuffix))
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(kept + 1), name.begin() + std::ptrdiff_t(kept + 7),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::unique_ptr<PendingFile> PendingFile::create(const std::string &target, std::string &reason)
{
    // Refused now, not by the rename once everything is written: only a regular file is
    // replaced, never a folder, a device, a FIFO, a socket or a symbolic link.
    if (!replaceable(target, reason))
        return nullptr;
    // 0666 and the umask, as any new file gets; no process-wide umask juggling.
    const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        std::string name = "/proc/self/fd/" + std::to_string(fd);
        if (::access(name.c_str(), F_OK) == 0)
            return std::unique_ptr<PendingFile>(new PendingFile(target, fd, std::move(name), false));
        ::close(fd); // no /proc to reach it by: a named file will do
    } else if (!refusesUnnamedFiles(errno)) {
        reason = std::strerror(errno);
        return nullptr;
    }
    int named = -1;
    std::string name = makeBeside(target, [&named](const std::string &candidate) {
        named = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        return named >= 0;
    });
    if (name.empty()) {
        reason = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PendingFile>(new PendingFile(target, named, std::move(name), true));
}

PendingFile::PendingFile(std::string target, int fd, std::string name, bool named)
    : target_(std::move(target))
    , fd_(fd)
    , name_(std::move(name))
    , named_(named)
{
}

PendingFile::~PendingFile()
{
    ::close(fd_);
    if (named_ && !committed_)
        ::unlink(name_.c_str());
}

bool PendingFile::commit(std::string &reason)
{
    // What took the target's place meanwhile is not replaced either.
    if (!replaceable(target_, reason))
        return false;
    if (named_) {
        if (std::rename(name_.c_str(), target_.c_str()) != 0) {
            reason = std::strerror(errno);
            return false;
        }
        committed_ = true;
        return true;
    }
    // A link made where nothing is yet is the whole step; over a file, the link takes a
    // name beside it first and is renamed over it, which replaces it in one step.
    if (::linkat(AT_FDCWD, name_.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        committed_ = true;
        return true;
    }
    if (errno == EEXIST) {
        const std::string beside = makeBeside(target_, [this](const std::string &candidate) {
            return ::linkat(AT_FDCWD, name_.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        if (!beside.empty()) {
            if (std::rename(beside.c_str(), target_.c_str()) == 0) {
                committed_ = true;
                return true;
            }
            const int error = errno;
            ::unlink(beside.c_str());
            errno = error;
        }
    }
    reason = std::strerror(errno);
    return false;
}

} // namespace orvane::media
