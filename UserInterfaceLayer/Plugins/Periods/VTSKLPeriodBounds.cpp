/*
 * Turns the period preferences into the bounds of the current and the last accounting period, in
 * seconds since the reference date. The arithmetic is done on calendar dates, and absoluteMidnight
 * converts the results at the end, so days of 23 or 25 hours do not shift a bound. The current
 * period ends at the midnight after today, and where a last period exists it ends exactly where
 * the current one starts.
 */
#include "VTSKLPeriodBounds.h"

#include "RunLoop.h"
#include "VTException.h"
#include "VTPreferencesStorage.h"

#include <algorithm>

namespace {

constexpr qint64 referenceDateEpochSeconds = 978307200;  // 2001-01-01 00:00:00 UTC

double absoluteMidnight(const QDate& date, const QTimeZone& zone) {
    // A day that starts in a clock change starts at its first valid moment.
    return double(date.startOfDay(zone).toSecsSinceEpoch() - referenceDateEpochSeconds);
}

// The day on which a monthly period starts in a month: D, or the month's last day when it is shorter.
QDate monthlyStart(int year, int month, long day) {
    // Day 31 in April: the smaller of 31 and 30, less 1, adds 29 days to 1 April and gives 30
    // April.
    const QDate first(year, month, 1);
    return first.addDays(std::min<long>(day, first.daysInMonth()) - 1);
}

// Counts completed months, rounding towards zero. From 15 January to 10 March the difference is 2,
// but 15 March is still ahead, so the result is 1.
long wholeMonthsBetween(const QDate& from, const QDate& to) {
    long months = (to.year() - from.year()) * 12L + (to.month() - from.month());
    if (months > 0 && from.addMonths(months) > to) --months;
    if (months < 0 && from.addMonths(months) < to) ++months;
    return months;
}

// Declared as not returning, so callers need no result after it, as in the default case below.
[[noreturn]] void failIntervals() {
    fnd::VTException::raise("Fatal error. Imposible to calculate intervals for periods");
}

// A missing entry and one that is not a number both give `otherwise`.
long readLong(const VTPreferencesStorage& store, const char* key, long otherwise) {
    const std::optional<fnd::PlistValue> value = store.getValueForPreference(QLatin1String(key));
    return value && value->isNumber() ? long(value->intValue()) : otherwise;
}

}  // namespace

VTSKLPeriodSettings VTSKLPeriodSettings::fromPreferences() {
    const VTSKLPreferencesStorage& store = VTSKLPreferencesStorage::getInstance();
    VTSKLPeriodSettings settings;
    settings.typeOfPeriod = readLong(store, "TypeOfPeriod", 0);
    settings.dayOfMonth = readLong(store, "DayOfMonth", 0);
    settings.numberOfDays = readLong(store, "NumberOfDays", 1);
    settings.atomOfPeriod = readLong(store, "AtomOfPeriod", 0);
    const std::optional<fnd::PlistValue> reset = store.getValueForPreference(QStringLiteral("StartOrResetDate"));
    if (reset && reset->isString()) settings.startOrResetDate = QString::fromStdString(reset->stringValue());
    return settings;
}

VTSKLPeriodBounds computePeriodBounds(const VTSKLPeriodSettings& settings, const QDateTime& now,
                                      const QTimeZone& zone) {
    const QDate today = now.toTimeZone(zone).date();
    const double tomorrow = absoluteMidnight(today.addDays(1), zone);
    VTSKLPeriodBounds bounds;
    switch (settings.typeOfPeriod) {
    // An unlimited period: the start stays 0, as do both bounds of the last period, which callers
    // read as having none.
    case 0: bounds.currentEnd = tomorrow; return bounds;
    case 1: {
        const long day = std::clamp<long>(settings.dayOfMonth, 1, 31);
        QDate start = monthlyStart(today.year(), today.month(), day);
        // With day 20 and today 5 March, this month's start is still ahead, so the period began on
        // 20 February and the last one on 20 January.
        if (today < start) {
            const QDate previous = today.addMonths(-1);
            start = monthlyStart(previous.year(), previous.month(), day);
        }
        // This date supplies just the month; the day comes from the setting again. With day 31 and
        // a start on 28 February, the last period starts on 31 January, not 28 January.
        const QDate before = start.addMonths(-1);
        bounds.currentStart = absoluteMidnight(start, zone);
        bounds.currentEnd = tomorrow;
        bounds.lastStart = absoluteMidnight(monthlyStart(before.year(), before.month(), day), zone);
        bounds.lastEnd = bounds.currentStart;
        return bounds;
    }
    case 2: {
        const QDate reset = settings.startOrResetDate
                                ? QDate::fromString(*settings.startOrResetDate, QStringLiteral("dd.MM.yyyy"))
                                : QDate();
        if (!reset.isValid()) failIntervals();
        // At least 1, because it is the divisor below.
        const long length = std::max(settings.numberOfDays, 1L);
        long passed = 0;
        if (settings.atomOfPeriod == 0)
            passed = long(reset.daysTo(today));
        else if (settings.atomOfPeriod == 1)
            passed = wholeMonthsBetween(reset, today);
        else
            fnd::VTException::raise("Fatal error. Unrecognized value for preference: 'Atom Of Period'");
        // Units from the reset date to the current period's start. Reset 1 January, length 10
        // days, today 25 January: 24 days have passed, k is 20, so this period starts on 21
        // January and the last on 11 January. Before one full length has passed, or with a reset
        // date in the future, k is 0.
        const long k = passed < length ? 0 : passed / length * length;
        // Counting from the reset date itself keeps its day: 31 January plus one month is the end
        // of February, plus two is 31 March again.
        const auto plus = [&](long units) {
            return settings.atomOfPeriod == 0 ? reset.addDays(units) : reset.addMonths(int(units));
        };
        bounds.currentStart = absoluteMidnight(plus(k), zone);
        bounds.currentEnd = tomorrow;
        bounds.lastStart = absoluteMidnight(plus(k - length), zone);
        bounds.lastEnd = bounds.currentStart;
        return bounds;
    }
    default: failIntervals();
    }
}
