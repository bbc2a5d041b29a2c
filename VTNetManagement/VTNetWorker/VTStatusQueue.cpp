/*
 * Reports queued statuses from a timer: a tick calls the action if the queue is longer than the
 * shared count, then drops the oldest status but keeps the last one, so that status() still has an
 * answer.
 */
#include "VTStatusQueue.h"

namespace {

// The queue size at the end of the last tick of any queue.
std::size_t gSharedCount = 0;

}  // namespace

VTStatusQueue::VTStatusQueue(double updateIntervalSeconds)
    : runLoop_(fnd::RunLoop::current()),
      statusQueueTimer_(runLoop_.addTimer(updateIntervalSeconds, updateIntervalSeconds, [this] { updateStatus(); })) {}

// The timer's callback holds `this`, so it must not outlive the queue.
VTStatusQueue::~VTStatusQueue() { runLoop_.remove(statusQueueTimer_); }

void VTStatusQueue::addStatus(const QVariant& status) {
    if (status.isNull()) return;
    if (!statusQueue_.empty() && statusQueue_.back() == status) return;
    statusQueue_.push_back(status);
}

QVariant VTStatusQueue::status() const { return statusQueue_.empty() ? QVariant() : statusQueue_.back(); }

void VTStatusQueue::resetSharedCount() { gSharedCount = 0; }

void VTStatusQueue::updateStatus() {
    // With a count of 0 and A and B queued, the first tick calls the action (2 > 0), drops A and
    // sets the count to 1; the next finds 1 > 1 false and stays silent.
    if (statusQueue_.size() > gSharedCount && delegate_ && action_) action_(delegate_);
    if (statusQueue_.size() > 1) statusQueue_.pop_front();
    gSharedCount = statusQueue_.size();
}
