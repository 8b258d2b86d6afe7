#pragma once

#include <functional>
#include <memory>
#include <string>

namespace orvane::media {

// Makes something new beside `target`, named `target.XXXXXX.part` with XXXXXX random (the
// target's name cut short where that would be too long for its folder), so a final rename
// stays on one file system: `make` is called with names until it succeeds or fails with an
// errno other than EEXIST. Returns the name made, or "" with errno set.
std::string makeBeside(const std::string &target, const std::function<bool(const std::string &name)> &make);
// Whether `name` is one makeBeside() may give for `target`.
bool isBeside(const std::string &target, const std::string &name);

// Whether what is at `target` may be replaced by a new file: nothing, or a regular file (not
// followed where it is a symbolic link). Else false with `reason` set: "Is a directory" for a
// folder, "not a regular file" for the rest.
bool replaceable(const std::string &target, std::string &reason);

// A file that appears at its target's path only once it is complete, replacing any file there.
// It is opened with O_TMPFILE in the target's folder, so until then it has no name at all and a
// kill or a power cut leaves nothing; where the file system refuses O_TMPFILE, it is a named
// file beside the target, removed unless committed. Either way its mode is 0666 less the umask.
class PendingFile {
public:
    // On failure returns nullptr and sets `reason` to the system's words; a target that is
    // there and is not a regular file is refused, as replaceable() says.
    static std::unique_ptr<PendingFile> create(const std::string &target, std::string &reason);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // A name that opens the file, for writing and again for reading (a muxer's second pass):
    // /proc/self/fd/N for a file without a name of its own.
    const std::string &name() const { return name_; }
    // The file itself, open for reading and writing; it stays the file's own.
    int descriptor() const { return fd_; }
    // Puts the file at the target's path; false with `reason` set if it cannot.
    bool commit(std::string &reason);

private:
    PendingFile(std::string target, int fd, std::string name, bool named);

    std::string target_;
    int fd_;
    std::string name_;
    bool named_; // the fallback's file, with a name beside the target
    bool committed_ = false;
};

} // namespace orvane::media
