// A pending file has no name in its folder until committed, replaces what was there in one
// step, and leaves nothing when given up; its mode is what the umask makes of 0666.

#include "media/pending_file.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace orvane::media {
namespace {

// Reports a failure but may still return null, since an ASSERT cannot be used in a function that
// returns a value. Callers check the pointer before using it.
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
    // The stream is a temporary and closes at the end of the statement, so the text is flushed
    // before it is read back.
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
    // The text was just read back through name(), yet the target's folder must still show nothing.
    EXPECT_TRUE(scratch.listing().empty());
    std::string reason;
    ASSERT_TRUE(file->commit(reason)) << reason;
    // Destroying the object after a commit must leave the committed file in place.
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
        // The inner scope destroys this file without a commit, which is how a writer gives up.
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

TEST(PendingFile, TakesItsModeFromTheUmask)
{
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        // The umask belongs to the whole process, so it is set before the file is created and put
        // back before the first ASSERT, which would otherwise return with the changed mask still
        // in force.
        const mode_t before = ::umask(mask);
        Scratch scratch;
        const std::string target = scratch.path("v.webm");
        auto file = pending(target);
        std::string reason;
        const bool committed = file && file->commit(reason);
        ::umask(before);
        ASSERT_TRUE(committed) << reason;
        struct stat status {};
        ASSERT_EQ(::stat(target.c_str(), &status), 0);
        // 0666 becomes 0644 under 022, 0600 under 077 and 0664 under 002.
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

TEST(PendingFile, RefusesAFolderInTheWayOrNotThereWithTheSystemsWords)
{
    Scratch scratch;
    // An ordinary file, used below as if it were a folder on the way to the target.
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
        std::string reason;
        EXPECT_FALSE(PendingFile::create(scratch.path(c.target), reason)) << c.target;
        EXPECT_EQ(reason, c.reason) << c.target;
    }
    // The refused attempts must leave nothing behind beside the two entries made above.
    EXPECT_EQ(scratch.listing(), (std::vector<std::string>{"folder", "plain"}));
}

// A name taken meanwhile is passed over for another; any other failure ends the search.
TEST(PendingFile, NamesBesideTheTargetTryAgainOnlyWhenTaken)
{
    // The 200 failures in the last case outnumber the 100 calls expected, so the search has to
    // give up by itself and pass on the last error.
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
            if (names.size() > c.errors.size())
                return true;
            // Call n fails with errors[n - 1]: for {EEXIST, ENOSPC} the first name counts as
            // taken, and the second call ends the search with ENOSPC.
            errno = c.errors[names.size() - 1];
            return false;
        });
        // Saved at once, because the checks below may change errno.
        const int error = errno;
        EXPECT_EQ(int(names.size()), c.calls);
        EXPECT_EQ(made.empty(), !c.made);
        if (c.made)
            EXPECT_EQ(made, names.back());
        else
            EXPECT_EQ(error, c.error);
        for (const std::string &name : names) {
            // The X's stand for six characters that vary, so only the length, the start and the
            // ending are compared.
            EXPECT_EQ(name.size(), std::string("dir/f.XXXXXX.part").size()) << name;
            EXPECT_EQ(name.rfind("dir/f.", 0), 0u) << name;
            EXPECT_TRUE(name.ends_with(".part")) << name;
        }
        // std::unique() finds only neighbouring duplicates, hence the sort. It returns the end
        // when no two names are equal.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "a name tried twice";
    }
}

} // namespace
} // namespace orvane::media
