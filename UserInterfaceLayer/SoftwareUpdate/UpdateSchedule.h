#pragma once
// When automatic update checks fall due, by the preferences "SUEnableAutomaticChecks" and
// "SUScheduledCheckIntervalType" (0 thirty days, 1 ten days, 2 the seconds of
// "SUScheduledCheckInterval"; an interval under a day counts as thirty days), counted from the
// last check it announced, which $XDG_STATE_HOME/skerrylink/UpdateSchedule.plist keeps across runs.
#include "SerialClock/Timer.h"

#include <QObject>

class VTPreferencesStorage;

class UpdateSchedule : public QObject {
    Q_OBJECT
  public:
    explicit UpdateSchedule(const VTPreferencesStorage& preferences, QObject* parent = nullptr);

    // Reads the preferences again and sets the timer to the next check.
    void reschedule();
    // The interval the preferences ask for, in seconds.
    qint64 checkInterval() const;
    static QString scheduleFilename();

  signals:
    void checkDue();

  private:
    bool enabled() const;
    qint64 now() const;
    void timerFired();

    const VTPreferencesStorage& preferences;
    qint64 startSeconds;
    qint64 startMicroseconds;
    serialclock::Timer timer;
};
