/*
 * Works out when an automatic check is due and announces it with checkDue. A single-shot timer
 * wakes the object at least once a day; timerFired then compares the stored time of the last check
 * plus the interval with now(), records and announces a check that is due, and arms the timer
 * again. The stored time is read from its file at each use. The constructor sets only the timer's
 * action, so reschedule has to be called once to set things going.
 */
#include "UpdateSchedule.h"

#include "AtomicReplacement.h"
#include "PropertyList.h"
#include "StandardFolders.h"
#include "VTPreferencesStorage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
constexpr qint64 kDay = 24 * 60 * 60;
constexpr qint64 kThirtyDays = 30 * kDay;
constexpr qint64 kTenDays = 10 * kDay;

// Seconds since the epoch, or 0 when the file or its key is missing, which reschedule takes as no
// check yet.
qint64 lastCheck() {
    const std::optional<fnd::PlistValue> contents =
        fnd::PlistValue::readFile(UpdateSchedule::scheduleFilename().toStdString());
    const fnd::PlistValue* last = contents ? contents->find("LastCheckTime") : nullptr;
    return last ? last->intValue() : 0;
}

void recordCheck(qint64 now) {
    const QString file = UpdateSchedule::scheduleFilename();
    QDir().mkpath(QFileInfo(file).path());
    posixfile::replaceFile(file.toStdString(),
                           fnd::PlistValue(fnd::PlistValue::Dictionary{{"LastCheckTime", int64_t(now)}}).toXml(), 0644);
}
}  // namespace

UpdateSchedule::UpdateSchedule(const VTPreferencesStorage& preferences, QObject* parent)
    : QObject(parent),
      preferences(preferences),
      startSeconds(QDateTime::currentSecsSinceEpoch()),
      startMicroseconds(serialclock::Clock::Active().Microseconds()) {
    timer.SetAction([this] { timerFired(); });
}

qint64 UpdateSchedule::now() const {
    // The time of day, but never behind the time the suite's clock has run since the start: a
    // clock set back does not hold checks off, and a suspended machine catches up.
    const qint64 run = (serialclock::Clock::Active().Microseconds() - startMicroseconds) / 1000000;
    // Started at 1000 and set back to 400 after running for 50 seconds, this gives max(400, 1050)
    // = 1050.
    return std::max(QDateTime::currentSecsSinceEpoch(), startSeconds + run);
}

QString UpdateSchedule::scheduleFilename() {
    const std::string state =
        fnd::environmentSetting("XDG_STATE_HOME", QDir::homePath().toStdString() + "/.local/state");
    return QString::fromStdString(state) + QStringLiteral("/skerrylink/UpdateSchedule.plist");
}

qint64 UpdateSchedule::checkInterval() const {
    const std::optional<fnd::PlistValue> type =
        preferences.getValueForPreference(QStringLiteral("SUScheduledCheckIntervalType"));
    const std::optional<fnd::PlistValue> seconds =
        preferences.getValueForPreference(QStringLiteral("SUScheduledCheckInterval"));
    const int kind = type ? int(type->intValue()) : 0;
    if (kind == 1) return kTenDays;
    // A value of 172800 is used as it is, while 3600 is under a day and falls through to thirty
    // days.
    if (kind == 2 && seconds && seconds->intValue() >= kDay) return seconds->intValue();
    return kThirtyDays;
}

bool UpdateSchedule::enabled() const {
    const std::optional<fnd::PlistValue> value =
        preferences.getValueForPreference(QStringLiteral("SUEnableAutomaticChecks"));
    return !value || value->boolValue();
}

void UpdateSchedule::reschedule() {
    // Stopped before the preference is read, so that switching checks off leaves no timer armed.
    timer.SetMode(serialclock::Timer::ModeOff);
    if (!enabled()) return;
    const qint64 now = this->now();
    // The first run counts its interval from now.
    if (lastCheck() == 0) recordCheck(now);
    // Negative when the check is overdue, which the clamp turns into 0. A ten-day interval with
    // three days gone gives 604800, cut to 86400 and set as 86400000 milliseconds.
    const qint64 due = lastCheck() + checkInterval() - now;
    // At most a day ahead, so that a changed clock or a suspended machine is noticed.
    timer.SetPeriod(std::clamp<qint64>(due, 0, kDay) * 1000);
    timer.SetMode(serialclock::Timer::ModeSingle);
}

void UpdateSchedule::timerFired() {
    const qint64 now = this->now();
    if (enabled() && lastCheck() + checkInterval() <= now) {
        // Recorded before the signal, so that a receiver that calls reschedule does not find the
        // same check still due.
        recordCheck(now);
        emit checkDue();
    }
    reschedule();
}
