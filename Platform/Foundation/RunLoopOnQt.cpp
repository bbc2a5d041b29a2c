/*
 * Runs a loop from Qt's event loop. A readable descriptor or the end of the single-shot timer
 * calls dispatch(), which gives the loop one turn without waiting; follow() then arms the timer
 * anew. When the loop reports changed sources, stale notifiers go at once and one follow() is
 * queued, however many changes come before it runs.
 */
#include "RunLoopOnQt.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace fnd {

RunLoopOnQt::RunLoopOnQt(RunLoop& loop, QObject* parent) : QObject(parent), loop_(loop) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RunLoopOnQt::dispatch);
    // Sources change inside the loop's callbacks too: new notifiers follow once the callback is
    // over. A removed source's descriptor is often closed right after, so its notifier goes at once.
    loop_.setSourcesChanged([this] {
        dropUnwatched();
        if (followQueued_) return;
        followQueued_ = true;
        QMetaObject::invokeMethod(this, &RunLoopOnQt::follow, Qt::QueuedConnection);
    });
    follow();
}

RunLoopOnQt::~RunLoopOnQt() { loop_.setSourcesChanged(nullptr); }

void RunLoopOnQt::dispatch() {
    loop_.dispatchReady();
    follow();
}

std::set<int> RunLoopOnQt::dropUnwatched() {
    const std::vector<int> wanted = loop_.descriptors();
    const std::set<int> fds(wanted.begin(), wanted.end());
    for (auto it = notifiers_.begin(); it != notifiers_.end();) {
        if (fds.count(it->first)) {
            ++it;
            continue;
        }
        it->second->setEnabled(false);
        // This may run inside the notifier's own signal, by way of dispatch(), so it is not
        // deleted on the spot.
        it->second->deleteLater();
        it = notifiers_.erase(it);
    }
    return fds;
}

void RunLoopOnQt::follow() {
    followQueued_ = false;
    for (int fd : dropUnwatched()) {
        if (notifiers_.count(fd)) continue;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &RunLoopOnQt::dispatch);
        notifiers_.emplace(fd, notifier);
    }
    // Rounded up so that Qt does not wake before the timer is due: 0.0004 s gives 1 ms, not 0. The
    // cap keeps the conversion within int, at about 24.8 days.
    if (const std::optional<double> wait = loop_.secondsToNextTimer())
        timer_.start(int(std::min(std::ceil(*wait * 1000.0), 2147483647.0)));
    else
        timer_.stop();
}

}  // namespace fnd
