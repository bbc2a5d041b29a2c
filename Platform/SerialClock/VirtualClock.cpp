/*
 * Keeps a simulated time that moves on request instead of with the system's clock, and fires
 * clients as it passes their due times. Two maps mirror each other: mDue orders the entries by due
 * time, mKeys finds a client's entry. Arm(), Disarm() and Advance() must change both together.
 */
#include "Clock.h"

#include <algorithm>

namespace serialclock {

VirtualClock::VirtualClock() { Push(this); }

VirtualClock::~VirtualClock() {
    for (auto& [client, key] : mKeys) Forget(*client);
    Pop(this);
}

void VirtualClock::Advance(qint64 ms) {
    const qint64 target = mNowMs + std::max<qint64>(ms, 0);
    while (!mDue.empty() && mDue.begin()->first.first <= target) {
        auto first = mDue.begin();
        ClockClient* client = first->second;
        // A client may advance the clock itself while firing, so the time may already be past this
        // entry and must not go back.
        mNowMs = std::max(mNowMs, first->first.first);
        // Both entries go before Fire(), so that a client arming itself again keeps its new entry.
        mKeys.erase(client);
        mDue.erase(first);
        Fire(*client);
    }
    mNowMs = std::max(mNowMs, target);
}

qint64 VirtualClock::NextDueIn() const {
    if (mDue.empty()) return -1;
    return std::max<qint64>(mDue.begin()->first.first - mNowMs, 0);
}

qint64 VirtualClock::Microseconds() const { return mNowMs * 1000; }

void VirtualClock::Wait(qint64 ms) { Advance(ms); }

bool VirtualClock::WaitFor(qint64 ms, const std::function<bool()>& done) {
    const qint64 target = mNowMs + std::max<qint64>(ms, 0);
    const auto held = [&done] { return done && done(); };
    if (held()) return true;
    // One due time at a time, asking after each.
    for (qint64 next = NextDueIn(); next >= 0 && mNowMs + next <= target; next = NextDueIn()) {
        Advance(next);
        if (held()) return true;
    }
    mNowMs = std::max(mNowMs, target);
    // Without a condition this returns false after the full wait.
    return held();
}

void VirtualClock::Arm(ClockClient& client, qint64 delayMs) {
    Disarm(client);
    // The sequence number keeps keys unique and lets clients due at the same millisecond fire in
    // the order they were armed.
    const Key key{mNowMs + std::max<qint64>(delayMs, 0), mSequence++};
    mDue.emplace(key, &client);
    mKeys.emplace(&client, key);
}

void VirtualClock::Disarm(ClockClient& client) {
    auto found = mKeys.find(&client);
    if (found == mKeys.end()) return;
    mDue.erase(found->second);
    mKeys.erase(found);
}

}  // namespace serialclock
