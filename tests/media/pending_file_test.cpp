// A pending file has no name in its folder until committed, replaces what was there in one
// step, and leaves nothing when given up; its mode is what the umask makes of 0666.

#include "media/pending_file.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orvane::media {
namespace {

namespace fs = std::filesystem;

// Takes a PendingFile through its life in a scratch folder: created for a target, written through
// its own name, then either committed or destroyed, with the folder's listing and the target's
// contents checked along the way. The later tests turn to makeBeside and isBeside, which make and
// recognise temporary names next to a target. This helper only records a failed creation and still
// returns the null pointer, so callers assert on it before using the file.
std::unique_ptr<PendingFile> pending(const std::string &target)
{
    std::string reason;
    auto file = PendingFile::create(target, reason);
    EXPECT_TRUE(file) << target << ": " << reason;
    return file;
}

// Written through its name as FFmpeg does: opened anew, for writing and then for reading.
void write(const PendingFile &file, const std::string &text)
{
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before the next line reads it back.
    std::ofstream(file.name(), std::ios::binary) << text;
    EXPECT_EQ(contents(file.name()), text);
}

TEST(PendingFile, HasNoNameUntilCommitted)
{
    Scratch scratch;
    const std::string target = scratch.path("v.mp4");
    auto file = pending(target);
    ASSERT_TRUE(file);
    write(*file, "new");
    EXPECT_TRUE(scratch.listing().empty());
    std::string reason;
    ASSERT_TRUE(file->commit(reason)) << reason;
    // Destroyed before the folder is listed, so the test also shows that giving up the object
    // after a commit does not take the committed file away.
    file.reset();
    EXPECT_EQ(scratch.listing(), std::vector<std::string>{"v.mp4"});
    EXPECT_EQ(contents(target), "new");
}

TEST(PendingFile, ReplacesTheFileThereOnlyWhenCommitted)
{
    Scratch scratch;
    const std::string target = scratch.path("v.mkv");
    std::ofstream(target) << "old";
    {
        // Goes out of scope without a commit, which is how a pending file is given up.
        auto abandoned = pending(target);
        ASSERT_TRUE(abandoned);
        write(*abandoned, "half");
    }
    EXPECT_EQ(scratch.listing(), std::vector<std::string>{"v.mkv"});
    EXPECT_EQ(contents(target), "old");

    auto file = pending(target);
    ASSERT_TRUE(file);
    write(*file, "whole");
    std::string reason;
    ASSERT_TRUE(file->commit(reason)) << reason;
    EXPECT_EQ(scratch.listing(), std::vector<std::string>{"v.mkv"});
    EXPECT_EQ(contents(target), "whole");
}

// The modes expected are 0644 for umask 022, 0600 for 077 and 0664 for 002.
TEST(PendingFile, TakesItsModeFromTheUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        // The umask belongs to the whole process. It is put back before the first ASSERT, which
        // returns from the test when it fails and would otherwise leave the mask set for the tests
        // that follow.
        const mode_t before = ::umask(mask);
        Scratch scratch;
        const std::string target = scratch.path("v.webm");
        auto file = pending(target);
        std::string reason;
        // Kept in a variable and asserted later, so that nothing can leave the test while the
        // changed umask is in force.
        const bool committed = file && file->commit(reason);
        ::umask(before);
        ASSERT_TRUE(committed) << reason;
        struct stat status {};
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        // Drops the file type bits, which st_mode holds beside the permissions.
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

TEST(PendingFile, RefusesAFolderInTheWayOrNotThereWithTheSystemsWords)
{
    Scratch scratch;
    std::ofstream(scratch.path("plain")) << "";
    ::mkdir(scratch.path("folder").c_str(), 0777);
    const struct {
        const char *target;
        const char *reason;
    } cases[] = {
        {"missing/v.mp4", "No such file or directory"},
        {"plain/v.mp4", "Not a directory"},
        {"folder", "Is a directory"},
    };
    for (const auto &c : cases) {
        // Fresh for each case, so a message from the case before cannot match.
        std::string reason;
        EXPECT_FALSE(PendingFile::create(scratch.path(c.target), reason)) << c.target;
        EXPECT_EQ(reason, c.reason) << c.target;
    }
    // The refused targets leave nothing behind, and the folder in the way is still there.
    EXPECT_EQ(scratch.listing(), (std::vector<std::string>{"folder", "plain"}));
}

// Only a regular file is replaced: a device, a FIFO, a socket or a symbolic link at the
// target (here or one that takes its place before the commit) stays as it is.
TEST(PendingFile, ReplacesNothingButARegularFile)
{
    const struct {
        const char *name;
        std::function<void(const std::string &)> make;
    } cases[] = {
        {"fifo", [](const std::string &path) { ::mkfifo(path.c_str(), 0666); }},
        {"socket", [](const std::string &path) { ::mknod(path.c_str(), S_IFSOCK | 0666, 0); }},
        {"link to a file", [](const std::string &path) { fs::create_symlink("/etc/hostname", path); }},
        {"link to a device", [](const std::string &path) { fs::create_symlink("/dev/null", path); }},
        {"dangling link", [](const std::string &path) { fs::create_symlink("nowhere", path); }},
        // As root: the node of /dev/null itself.
        {"device", [](const std::string &path) { ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)); }},
    };
    for (const auto &c : cases) {
        // First the node is there when the pending file is created, and creation refuses it. Then
        // it appears between creation and commit, and the commit has to refuse it.
        for (const bool later : {false, true}) {
            Scratch scratch;
            const std::string target = scratch.path("x.png");
            std::unique_ptr<PendingFile> file;
            if (later)
                file = pending(target);
            c.make(target);
            struct stat before {};
            // lstat looks at a link itself; stat would follow it, and would fail on the dangling
            // one.
            if (::lstat(target.c_str(), &before) != 0)
                continue; // a device node, as an ordinary user
            std::string reason;
            if (later) {
                ASSERT_TRUE(file);
                EXPECT_FALSE(file->commit(reason)) << c.name;
            } else {
                EXPECT_FALSE(PendingFile::create(target, reason)) << c.name;
            }
            EXPECT_EQ(reason, "not a regular file") << c.name;
            // Given up before the checks below, so they also cover what the destructor does after
            // a refused commit.
            file.reset();
            struct stat after {};
            ASSERT_EQ(::lstat(target.c_str(), &after), 0) << c.name;
            EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
            // The same inode shows that the node was left alone, not removed and made again with
            // the same mode.
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
            EXPECT_EQ(scratch.listing(), std::vector<std::string>{"x.png"}) << c.name;
        }
    }
}

// A name beside the target fits in its folder however long the target's name is, up to the
// longest a folder takes: 255 bytes.
TEST(PendingFile, ReplacesAFileWhoseNameIsTheLongestAFolderTakes)
{
    // A name beside the target adds 12 bytes, a dot with six characters and ".part". At 243 that
    // makes 255 and just fits; from 244 on, the target's name has to be cut short.
    for (const std::size_t length : {243u, 244u, 250u, 255u}) {
        Scratch scratch;
        const std::string target = scratch.path(std::string(length - 4, 'n') + ".mp4");
        std::ofstream(target) << "old";
        auto file = pending(target);
        ASSERT_TRUE(file) << length;
        write(*file, "new");
        std::string reason;
        EXPECT_TRUE(file->commit(reason)) << length << ": " << reason;
        EXPECT_EQ(contents(target), "new") << length;
        // Checked before makeBeside is called, which adds a second file to the folder.
        EXPECT_EQ(scratch.listing().size(), 1u) << length;
        // The callback makes the file and says whether it could. O_EXCL makes open fail with
        // EEXIST when the name is taken, rather than open somebody else's file.
        const std::string beside = makeBeside(target, [](const std::string &name) {
            const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            return fd >= 0 && ::close(fd) == 0;
        });
        ASSERT_FALSE(beside.empty()) << length << ": " << std::strerror(errno);
        // rfind from position 0 asks whether the string starts that way. At most the last 12 bytes
        // of the target may be cut: a name of 255 keeps at least 243.
        EXPECT_EQ(beside.rfind(target.substr(0, target.size() - 12), 0), 0u) << beside;
        EXPECT_TRUE(isBeside(fs::path(target).filename(), fs::path(beside).filename())) << beside;
    }
}

// A name taken meanwhile is passed over for another; any other failure ends the search.
TEST(PendingFile, NamesBesideTheTargetTryAgainOnlyWhenTaken)
{
    const struct {
        std::vector<int> errors; // what each call fails with; past the end, it succeeds
        int calls;
        bool made;
        int error;
    } cases[] = {
        {{}, 1, true, 0},
        {{EEXIST, EEXIST, EEXIST}, 4, true, 0},
        {{EACCES}, 1, false, EACCES},
        {{EEXIST, ENOSPC}, 2, false, ENOSPC},
        {std::vector<int>(200, EEXIST), 100, false, EEXIST},
    };
    for (const auto &c : cases) {
        std::vector<std::string> names;
        const std::string made = makeBeside("dir/f", [&](const std::string &name) {
            names.push_back(name);
            // The size is already the number of this call, so call 1 fails with the first error.
            // For {EEXIST, ENOSPC}, call 1 is retried, call 2 ends the search, and two names are
            // recorded. With 200 times EEXIST the search gives up after 100.
            if (names.size() > c.errors.size())
                return true;
            errno = c.errors[names.size() - 1];
            return false;
        });
        // Saved at once, as the checks that follow may change errno.
        const int error = errno;
        EXPECT_EQ(int(names.size()), c.calls);
        // An empty string is how makeBeside reports failure.
        EXPECT_EQ(made.empty(), !c.made);
        if (c.made)
            EXPECT_EQ(made, names.back());
        else
            EXPECT_EQ(error, c.error);
        for (const std::string &name : names) {
            EXPECT_TRUE(isBeside("dir/f", name)) << name;
            EXPECT_EQ(name.size(), std::string("dir/f.XXXXXX.part").size()) << name;
            EXPECT_EQ(name.rfind("dir/f.", 0), 0u) << name;
            EXPECT_TRUE(name.ends_with(".part")) << name;
        }
        // unique only finds equal neighbours, so the names are sorted first. That loses the order
        // of the calls, which names.back() above relies on.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a name tried twice";
    }
}

// What a name beside a target looks like, for those who clear away what a kill left.
TEST(PendingFile, TellsANameBesideItsTargetFromOthers)
{
    // Between the target's name and ".part" there must be a dot and exactly six letters or digits:
    // "a1B2c" is one short, "a1B2c-" has a dash, and ".part2" goes on too long.
    const struct {
        const char *target;
        const char *name;
        bool beside;
    } cases[] = {
        {"frames", "frames.a1B2c3.part", true},     {"frames", "frames.a1B2c3.part2", false},
        {"frames", "frames.a1B2c.part", false},     {"frames", "frames.a1B2c-.part", false},
        {"frames", "framez.a1B2c3.part", false},    {"frames", "frames", false},
        {"dir/site", "dir/site.zzzzzz.part", true}, {"frames", "other.a1B2c3.part", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isBeside(c.target, c.name), c.beside) << c.target << " " << c.name;
}

} // namespace
} // namespace orvane::media
