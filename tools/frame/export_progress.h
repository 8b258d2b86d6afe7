#pragma once

#include <chrono>
#include <mutex>

namespace orvane {

// One self-updating line on stderr while an export runs: frames done of all, percentage,
// time elapsed and left. Silent when stderr is not a terminal, so logs carry errors only.
class ExportProgress {
public:
    explicit ExportProgress(int total);
    // Counts one frame done; safe from any thread.
    void frameDone();
    // Ends the line, so what follows starts on a line of its own.
    void end();

private:
    const int total_;
    const bool shown_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastShown_{};
    std::mutex mutex_;
    int done_ = 0;
    bool open_ = false;
};

} // namespace orvane
