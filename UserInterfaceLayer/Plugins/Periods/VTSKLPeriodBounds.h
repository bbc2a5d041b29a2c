#pragma once
// The bounds of the current and the last accounting period from the period preferences, as
// absolute-time seconds (0: none). Calendar dates are taken in the given time zone.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

struct VTSKLPeriodSettings {
    long typeOfPeriod = 0;
    long dayOfMonth = 0;
    std::optional<QString> startOrResetDate;  // "%d.%m.%Y"
    long numberOfDays = 1;
    long atomOfPeriod = 0;

    // The settings of the suite's preferences store.
    static VTSKLPeriodSettings fromPreferences();
};

struct VTSKLPeriodBounds {
    double currentStart = 0;
    double currentEnd = 0;
    double lastStart = 0;
    double lastEnd = 0;
};

// Throws fnd::VTException for an unknown period type or unit, or an unreadable reset date.
VTSKLPeriodBounds computePeriodBounds(const VTSKLPeriodSettings& settings, const QDateTime& now, const QTimeZone& zone);
