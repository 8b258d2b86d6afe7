/*
 * Counts finished frames under a lock and rewrites one terminal line with the progress and an
 * estimate of the time left.
 */
#include "tools/frame/export_progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace orvane {

namespace {

std::string minutes(double seconds)
{
    // Rounds to whole seconds first, so 75.6 becomes 76 and prints as 1:16.
    const int s = static_cast<int>(seconds + 0.5);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

} // namespace

ExportProgress::ExportProgress(int total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}

void ExportProgress::frameDone()
{
    using namespace std::chrono;
    std::lock_guard lock(mutex_);
    ++done_;
    const auto now = steady_clock::now();
    // A few updates a second are enough to read, and cost nothing.
    if (!shown_ || (now - lastShown_ < milliseconds(100) && done_ < total_))
        return;
    lastShown_ = now;
    const double elapsed = duration<double>(now - start_).count();
    // Assumes the average pace so far holds: 10 of 40 frames in 5 s leaves 5 / 10 * 30 = 15 s.
    const double left = elapsed / done_ * (total_ - done_);
    std::fprintf(stderr, "\rorvane-frame: %d/%d frames  %3d%%  %s elapsed  %s left ", done_, total_,
                 done_ * 100 / total_, minutes(elapsed).c_str(), minutes(left).c_str());
    std::fflush(stderr);
    open_ = true;
}

void ExportProgress::end()
{
    std::lock_guard lock(mutex_);
    if (open_)
        std::fputc('\n', stderr);
    open_ = false;
}

} // namespace orvane
