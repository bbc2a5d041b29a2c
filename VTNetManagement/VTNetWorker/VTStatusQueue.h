#pragma once
// Collects status objects and tells a delegate on a repeating timer of the current run loop that
// new ones arrived. The count of queued statuses at the end of each tick is shared by every queue
// of the process.
#include "RunLoop.h"

#include <QVariant>

#include <deque>

class VTStatusQueue {
  public:
    // What the delegate is told with (the delegate object; no argument of its own).
    using Action = void (*)(void* delegate);

    explicit VTStatusQueue(double updateIntervalSeconds);
    ~VTStatusQueue();
    VTStatusQueue(const VTStatusQueue&) = delete;
    VTStatusQueue& operator=(const VTStatusQueue&) = delete;

    void setDelegate(void* delegate) { delegate_ = delegate; }
    void setAction(Action action) { action_ = action; }
    // Queues the status unless it is null or equal to the newest.
    void addStatus(const QVariant& status);
    // The newest status, or null.
    QVariant status() const;

    // The shared count, for tests that start from a known one.
    static void resetSharedCount();

  private:
    void updateStatus();

    void* delegate_ = nullptr;
    Action action_ = nullptr;
    fnd::RunLoop& runLoop_;
    fnd::RunLoop::SourceId statusQueueTimer_;
    std::deque<QVariant> statusQueue_;
};
