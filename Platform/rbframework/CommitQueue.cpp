/*
 * Runs commits in the background: Hand queues a job and starts a detached thread if none is
 * running, and that thread takes jobs from the front until the queue is empty. Settle and Finish
 * block on the same condition variable, which is notified after each job. One mutex guards the
 * queue, the current path and the running flag.
 */
#include "CommitQueue.h"

#include <QtDebug>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace rb::CommitQueue {

namespace {

struct Job {
  std::unique_ptr<posixfile::AtomicReplacement> replacement;
  QString path;
};

// With path "/a", a pending "/a/b" matches but "/ab" does not, as its character at index 2 is no
// slash. Equality is tested first, so a longer pending path has a character at that index.
bool concerns(const QString& pending, const QString& path) {
  return pending == path || (pending.startsWith(path) && (path.endsWith(u'/') || pending.at(path.size()) == u'/'));
}

// The commits run on a thread of their own while any are pending; it ends when the queue is empty.
class Worker {
 public:
  // A commit handed over is never dropped: the process ends once the thread has done them all.
  ~Worker() { finish(); }

  void hand(Job job) {
    std::lock_guard<std::mutex> lock(mMutex);
    mJobs.push_back(std::move(job));
    ++mPending;
    // The running thread tests mJobs under this same lock before it clears mRunning, so it is sure
    // to see the new job.
    if (mRunning) return;
    mRunning = true;
    std::thread([this] { run(); }).detach();
  }

  void settle(const QString& path) {
    // mPending also counts the job being committed and drops only after it is done, so zero allows
    // a return without the lock.
    if (mPending.load() == 0) return;
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [&] {
      if (concerns(mCurrent, path)) return false;
      for (const Job& job : mJobs)
        if (concerns(job.path, path)) return false;
      return true;
    });
  }

  void finish() {
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [&] { return !mRunning; });
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mMutex);
    while (!mJobs.empty()) {
      Job job = std::move(mJobs.front());
      mJobs.pop_front();
      // The job has left mJobs, so mCurrent is what keeps settle waiting for its path.
      mCurrent = job.path;
      // Unlocked during the disk work, so hand can queue more jobs without waiting for it.
      lock.unlock();
      if (!job.replacement->commit())
        qWarning("AtomicFile: %s keeps its old content, the new one could not be stored: %s", qPrintable(job.path),
                 std::strerror(job.replacement->error()));
      job.replacement.reset();
      lock.lock();
      mCurrent.clear();
      --mPending;
      mDone.notify_all();
    }
    mRunning = false;
    mDone.notify_all();
  }

  std::mutex mMutex;
  std::condition_variable mDone;
  std::deque<Job> mJobs;
  QString mCurrent;
  std::atomic<int> mPending{0};
  bool mRunning = false;
};

Worker& worker() {
  static Worker instance;
  return instance;
}

}  // namespace

void Hand(std::unique_ptr<posixfile::AtomicReplacement> replacement, const QString& posixPath) {
  worker().hand({std::move(replacement), posixPath});
}

void Settle(const QString& posixPath) { worker().settle(posixPath); }

void Finish() { worker().finish(); }

}  // namespace rb::CommitQueue
