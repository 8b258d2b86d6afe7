/*
 * A bounded queue between one renderer and several worker threads, with one mutex and one
 * condition variable for both sides. Pushing waits for room, workers wait for pictures, and
 * closing or a failure wakes everyone.
 */
#include "tools/frame/frame_pipeline.h"

namespace orvane {

FramePipeline::FramePipeline(int workers, Consume consume)
    : consume_(std::move(consume))
    , limit_(std::size_t(workers) * 2 + 2)
{
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

FramePipeline::~FramePipeline()
{
    finish();
}

bool FramePipeline::push(int tick, QImage picture)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || queue_.size() < limit_; });
    if (failed_)
        return false;
    queue_.push_back({tick, std::move(picture)});
    changed_.notify_all();
    return true;
}

bool FramePipeline::finish()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    workers_.clear(); // joins
    return !failed_;
}

void FramePipeline::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return failed_ || closed_ || !queue_.empty(); });
        // After closing, workers leave only once the queue is empty; after a failure they leave at
        // once and drop what waits.
        if (failed_ || queue_.empty())
            return;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
        // Consuming unlocked lets other workers and the renderer go on.
        lock.unlock();
        const bool ok = consume_(item.tick, item.picture);
        lock.lock();
        if (!ok) {
            failed_ = true;
            changed_.notify_all();
        }
    }
}

} // namespace orvane
