#pragma once

#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {

// Hands pictures to `consume` on threads of their own, so the next ticks render meanwhile.
// With one worker they are consumed in the order pushed. Only a few pictures wait at a time:
// rendering blocks when the workers fall behind.
class FramePipeline {
public:
    using Consume = std::function<bool(int tick, const QImage &picture)>;

    FramePipeline(int workers, Consume consume);
    ~FramePipeline();
    FramePipeline(const FramePipeline &) = delete;
    FramePipeline &operator=(const FramePipeline &) = delete;

    // Queues a picture; false once a consume has failed, after which nothing more is taken.
    bool push(int tick, QImage picture);
    // Waits until every queued picture is consumed; false if one failed.
    bool finish();

private:
    struct Item {
        int tick;
        QImage picture;
    };
    void work();

    Consume consume_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
    std::size_t limit_;
    bool closed_ = false;
    bool failed_ = false;
    std::vector<std::jthread> workers_;
};

} // namespace orvane
