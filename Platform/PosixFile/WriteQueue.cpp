#include "WriteQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace posixfile::WriteQueue {

namespace {

struct Job {
    std::function<void()> write;
    std::string path;
};

bool concerns(const std::string& pending, const std::string& path) {
    return pending == path || (pending.size() > path.size() && pending.compare(0, path.size(), path) == 0 &&
                               (path.back() == '/' || pending[path.size()] == '/'));
}

// The writes run on a thread of their own while any are pending; it ends when the queue is empty.
class Worker {
  public:
    void hand(Job job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        ++pending_;
        if (running_) return;
        running_ = true;
        std::thread([this] { run(); }).detach();
    }

    void settle(const std::string& path) {
        if (pending_.load() == 0) return;
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] {
            if (!current_.empty() && concerns(current_, path)) return false;
            for (const Job& job : jobs_)
                if (concerns(job.path, path)) return false;
            return true;
        });
    }

    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return !running_; });
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            current_ = job.path;
            lock.unlock();
            job.write();
            // What the write holds (a temporary file, say) goes before the write counts as done.
            job = Job{};
            lock.lock();
            current_.clear();
            --pending_;
            done_.notify_all();
        }
        running_ = false;
        done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    std::string current_;
    std::atomic<int> pending_{0};
    bool running_ = false;
};

// Made at the first write and never destroyed, so that no static object goes before it. A write
// handed over is never dropped: an exit waits for the thread to do them all, before the destructors
// of what was made before the first write (the writes' own ciphers and caches, say).
std::atomic<Worker*> instance{nullptr};

Worker& worker() {
    static Worker* const made = [] {
        auto* w = new Worker;
        instance = w;
        std::atexit(finish);
        return w;
    }();
    return *made;
}

}  // namespace

void hand(std::function<void()> write, std::string path) { worker().hand({std::move(write), std::move(path)}); }

void settle(const std::string& path) {
    if (Worker* w = instance.load()) w->settle(path);
}

void finish() {
    if (Worker* w = instance.load()) w->finish();
}

}  // namespace posixfile::WriteQueue
