#include "tools/frame/pending_folder.h"

#include "media/pending_file.h"
#include "shell/system_path.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder at `path`, locked for as long as the descriptor is open; -1 if another holds it.
int lockedFolder(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes what exports killed before they committed left beside `target` in `folder`:
// folders of this user's, named as makeBeside() names them, that no export holds.
void removeLeftovers(const std::string &folder, const std::string &target)
{
    std::error_code failure;
    for (const auto &entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::string path = entry.path().string();
        struct stat status {};
        if (!media::isBeside(std::filesystem::path(target).filename(), entry.path().filename()) ||
            ::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        if (const int lock = lockedFolder(path); lock >= 0) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
            ::close(lock);
        }
    }
}

// What `name` in `folder` is, where it is in the way of a file of that name: "" for nothing
// or a regular file, which is replaced.
QString inTheWay(const std::string &folder, const std::string &name)
{
    std::string reason;
    if (media::replaceable(folder + "/" + name, reason))
        return {};
    return QStringLiteral("'%1' there: %2").arg(readable(QByteArrayView(name)), QString::fromLocal8Bit(reason));
}

// Moves every file of `from` into `into`, each replacing its namesake, all or none: a name in
// the way refuses the whole before any moves, and a move that fails puts back those before
// it. What they replaced ends in `from`. Returns "" or the reason.
QString moveFilesInto(const std::string &from, const std::string &into)
{
    std::vector<std::string> names;
    std::error_code failure;
    for (const auto &entry : std::filesystem::directory_iterator(from, failure))
        names.push_back(entry.path().filename().string());
    if (failure)
        return systemReason(failure.value());
    for (const std::string &name : names)
        if (const QString reason = inTheWay(into, name); !reason.isEmpty())
            return reason;
    // Each swapped with its namesake, or moved where there is none; undone in reverse. A file
    // system that takes neither way (EINVAL) has it renamed over its namesake, which an undo
    // cannot bring back.
    std::vector<unsigned> done;
    const auto move = [&](const std::string &name, unsigned how) {
        return ::renameat2(AT_FDCWD, (from + "/" + name).c_str(), AT_FDCWD, (into + "/" + name).c_str(), how) == 0;
    };
    for (const std::string &name : names) {
        unsigned how = RENAME_NOREPLACE;
        bool moved = move(name, how);
        if (!moved && errno == EEXIST)
            moved = move(name, how = RENAME_EXCHANGE);
        if (!moved && errno == EINVAL)
            moved = move(name, how = 0);
        if (moved) {
            done.push_back(how);
            continue;
        }
        const int error = errno;
        for (std::size_t i = done.size(); i-- > 0;) {
            const std::string back = from + "/" + names[i];
            const std::string there = into + "/" + names[i];
            ::renameat2(AT_FDCWD, there.c_str(), AT_FDCWD, back.c_str(), done[i]);
        }
        return systemReason(error);
    }
    return {};
}

} // namespace

std::unique_ptr<PendingFolder> PendingFolder::create(const QString &target, QString &reason)
{
    // Without a trailing slash, so the folder beside it is not made inside it.
    std::string folder = systemPath(QDir::cleanPath(target)).toStdString();
    struct stat status {};
    // A symbolic link to a folder stands for that folder, whose place the new one takes.
    if (::lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
        if (!real) {
            reason = errno == ENOENT ? QStringLiteral("a symbolic link to nothing") : systemReason(errno);
            return nullptr;
        }
        folder = real.get();
    }
    if (::stat(folder.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
        reason = systemReason(ENOTDIR);
        return nullptr;
    }
    // Exports into one folder take turns to clear away leftovers and to make and lock their
    // own, so that none takes another's, not yet locked, for a leftover.
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    const int turn = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (turn >= 0 && ::flock(turn, LOCK_EX) == 0)
        removeLeftovers(parent.empty() ? "." : parent.string(), folder);
    int lock = -1;
    const std::string made = media::makeBeside(folder, [&lock](const std::string &name) {
        if (::mkdir(name.c_str(), 0777) != 0)
            return false;
        lock = lockedFolder(name);
        return true;
    });
    const int error = errno;
    if (turn >= 0)
        ::close(turn);
    errno = error;
    if (made.empty()) {
        reason = systemReason(errno);
        return nullptr;
    }
    return std::unique_ptr<PendingFolder>(new PendingFolder(folder, made, lock));
}

PendingFolder::PendingFolder(std::string target, std::string made, int lock)
    : target_(std::move(target))
    , made_(std::move(made))
    , path_(fromSystemPath(made_))
    , lock_(lock)
{
}

PendingFolder::~PendingFolder()
{
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove_all(made_, ignored);
    }
    if (lock_ >= 0)
        ::close(lock_);
}

bool PendingFolder::commit(QString &reason)
{
    // A rename replaces a target that is not there or an empty folder; into a folder with
    // files in it, the files go one by one, and what they replace goes with the folder.
    if (std::rename(made_.c_str(), target_.c_str()) == 0) {
        committed_ = true;
        return true;
    }
    if (errno != ENOTEMPTY && errno != EEXIST) {
        reason = systemReason(errno);
        return false;
    }
    reason = moveFilesInto(made_, target_);
    return reason.isEmpty();
}

bool PendingFolder::replace(QString &reason)
{
    if (::renameat2(AT_FDCWD, made_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
        reason = systemReason(errno);
        return false;
    }
    // What was at the target is where this folder was, to go as it would have.
    std::error_code ignored;
    std::filesystem::remove_all(made_, ignored);
    committed_ = true;
    return true;
}

} // namespace orvane
