/*
 * Keeps the bookkeeping common to all clocks: which one is active, and on which clock a client is
 * scheduled. Schedule sets the client's mScheduledOn, while Cancel, Fire and Forget clear it, so a
 * dying client can cancel itself on the right clock.
 */
#include "Clock.h"

#include <vector>

namespace serialclock {

namespace {
// Never destroyed, as the real clock: timers switched off during the process's exit ask for it.
std::vector<Clock*>& Stack() {
    static auto* stack = new std::vector<Clock*>;
    return *stack;
}
}  // namespace

ClockClient::~ClockClient() {
    if (mScheduledOn) mScheduledOn->Cancel(*this);
}

Clock& Clock::Active() {
    auto& stack = Stack();
    if (!stack.empty()) return *stack.back();
    return RealClock::Instance();
}

void Clock::Schedule(ClockClient& client, qint64 delayMs) {
    if (client.mScheduledOn && client.mScheduledOn != this) client.mScheduledOn->Cancel(client);
    Arm(client, delayMs);
    client.mScheduledOn = this;
}

void Clock::Cancel(ClockClient& client) {
    if (client.mScheduledOn != this) return;
    Disarm(client);
    client.mScheduledOn = nullptr;
}

void Clock::Fire(ClockClient& client) {
    // Cleared before the callback, so that a ClockDue that schedules again keeps its new schedule.
    client.mScheduledOn = nullptr;
    client.ClockDue();
}

void Clock::Forget(ClockClient& client) { client.mScheduledOn = nullptr; }

void Clock::Push(Clock* clock) { Stack().push_back(clock); }

void Clock::Pop(Clock* clock) {
    auto& stack = Stack();
    std::erase(stack, clock);
}

double Microseconds() { return static_cast<double>(Clock::Active().Microseconds()); }

// Multiplied before dividing to keep the fraction: 16,667 microseconds give 1 tick, 16,666 still
// 0.
qint64 Ticks() { return Clock::Active().Microseconds() * 60 / 1000000; }

void Delay(qint64 ms) { Clock::Active().Wait(ms); }

}  // namespace serialclock
