// The accounting periods' bounds from the period preferences, in two time zones.
#include "VTException.h"
#include "VTSKLPeriodBounds.h"

#include <gtest/gtest.h>

namespace {

// Subtracted from Unix seconds, since the computed bounds count from this moment and not from
// 1970.
constexpr qint64 referenceDate = 978307200;

// startOfDay() gives the first moment of the day in the zone, so a clock change is already counted
// in. An invalid date becomes 0, the value expected for a bound that does not exist, as in "all
// usage".
double midnight(const QDate& date, const QTimeZone& zone) {
    return date.isValid() ? double(date.startOfDay(zone).toSecsSinceEpoch() - referenceDate) : 0;
}

// Rows hold calendar dates, so that one row serves both zones. The current period's end has no
// column: it is the midnight after today, whatever the settings.
struct Case {
    const char* name;
    VTSKLPeriodSettings settings;
    QDate today;
    QDate currentStart, lastStart, lastEnd;  // invalid: none
};

// Kind 1 is set by the day of the month and has no reset date. On 10 April 2025, monthly(31)
// starts at 31 March, and the period before it at 28 February.
VTSKLPeriodSettings monthly(long day) { return {1, day, std::nullopt, 1, 0}; }
// Kind 2 steps n atoms at a time from the reset date, written day.month.year; atom 0 is days, 1 is
// months. every(30, 0, "01.01.2025") steps over 31 January to 2 March, the start in force on 15
// March.
VTSKLPeriodSettings every(long n, long atom, const char* reset) { return {2, 0, QString::fromLatin1(reset), n, atom}; }

// clang-format off
const Case cases[] = {
    {"all usage", {}, QDate(2025, 3, 20), QDate(), QDate(), QDate()},
    {"D 15 after the day", monthly(15), QDate(2025, 3, 20), QDate(2025, 3, 15), QDate(2025, 2, 15), QDate(2025, 3, 15)},
    {"D 15 before the day", monthly(15), QDate(2025, 3, 10), QDate(2025, 2, 15), QDate(2025, 1, 15), QDate(2025, 2, 15)},
    {"D 1 on the first", monthly(1), QDate(2025, 6, 1), QDate(2025, 6, 1), QDate(2025, 5, 1), QDate(2025, 6, 1)},
    // A day the month lacks is the month's last day, so the periods leave no gap.
    {"D 31 in April", monthly(31), QDate(2025, 4, 10), QDate(2025, 3, 31), QDate(2025, 2, 28), QDate(2025, 3, 31)},
    {"D 31 in March", monthly(31), QDate(2025, 3, 10), QDate(2025, 2, 28), QDate(2025, 1, 31), QDate(2025, 2, 28)},
    {"D 31 on 28 February", monthly(31), QDate(2025, 2, 28), QDate(2025, 2, 28), QDate(2025, 1, 31), QDate(2025, 2, 28)},
    {"D 31 in a leap March", monthly(31), QDate(2024, 3, 1), QDate(2024, 2, 29), QDate(2024, 1, 31), QDate(2024, 2, 29)},
    {"D 0 is the first", monthly(0), QDate(2025, 3, 10), QDate(2025, 3, 1), QDate(2025, 2, 1), QDate(2025, 3, 1)},
    {"30 days", every(30, 0, "01.01.2025"), QDate(2025, 3, 15), QDate(2025, 3, 2), QDate(2025, 1, 31), QDate(2025, 3, 2)},
    {"3 months", every(3, 1, "10.01.2025"), QDate(2025, 4, 9), QDate(2025, 1, 10), QDate(2024, 10, 10), QDate(2025, 1, 10)},
    {"3 months passed", every(3, 1, "10.01.2025"), QDate(2025, 4, 10), QDate(2025, 4, 10), QDate(2025, 1, 10), QDate(2025, 4, 10)},
    {"reset in the future", every(7, 0, "20.03.2025"), QDate(2025, 3, 1), QDate(2025, 3, 20), QDate(2025, 3, 13), QDate(2025, 3, 20)},
    {"N 0 is 1", every(0, 0, "01.03.2025"), QDate(2025, 3, 5), QDate(2025, 3, 5), QDate(2025, 3, 4), QDate(2025, 3, 5)},
    // 30 March 2025 has 23 hours in Berlin, 9 March 2025 in New York.
    {"daylight-saving day", every(1, 0, "01.03.2025"), QDate(2025, 3, 30), QDate(2025, 3, 30), QDate(2025, 3, 29), QDate(2025, 3, 30)},
    {"after a clock change", every(1, 0, "01.03.2025"), QDate(2025, 3, 10), QDate(2025, 3, 10), QDate(2025, 3, 9), QDate(2025, 3, 10)},
};
// clang-format on

class PeriodBounds : public ::testing::TestWithParam<const char*> {};

TEST_P(PeriodBounds, FollowTheCalendarOfTheZone) {
    const QTimeZone zone(GetParam());
    ASSERT_TRUE(zone.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Late in the day, so that a wrong zone would show as the wrong date.
        const QDateTime now(c.today, QTime(23, 30), zone);
        // For 20 March 2025 this moment is 22:30 UTC in Berlin, but 03:30 UTC on 21 March in New
        // York, so taking the date in UTC would give other bounds there.
        const VTSKLPeriodBounds b = computePeriodBounds(c.settings, now, zone);
        EXPECT_EQ(b.currentStart, midnight(c.currentStart, zone));
        EXPECT_EQ(b.currentEnd, midnight(c.today.addDays(1), zone));
        EXPECT_EQ(b.lastStart, midnight(c.lastStart, zone));
        EXPECT_EQ(b.lastEnd, midnight(c.lastEnd, zone));
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, PeriodBounds, ::testing::Values("Europe/Berlin", "America/New_York"));

TEST(PeriodBoundsErrors, BadPreferencesRaiseTheirTexts) {
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2025, 3, 10), QTime(12, 0), zone);
    // An unknown atom has its own text. A date that does not exist, a missing reset date and an
    // unknown kind share the other, which is compared letter by letter.
    const struct {
        VTSKLPeriodSettings settings;
        const char* text;
    } rows[] = {
        {every(1, 2, "01.01.2025"), "Fatal error. Unrecognized value for preference: 'Atom Of Period'"},
        {every(1, 0, "31.02.2025"), "Fatal error. Imposible to calculate intervals for periods"},
        {{2, 0, std::nullopt, 1, 0}, "Fatal error. Imposible to calculate intervals for periods"},
        {{3, 0, std::nullopt, 1, 0}, "Fatal error. Imposible to calculate intervals for periods"},
    };
    for (const auto& row : rows) {
        try {
            computePeriodBounds(row.settings, now, zone);
            // ADD_FAILURE() records and carries on, so the remaining rows still run. An exception
            // of another type is not caught here and fails the test.
            ADD_FAILURE() << "no exception for " << row.text;
        } catch (const fnd::VTException& e) {
            EXPECT_EQ(e.name(), "NSException");
            EXPECT_EQ(e.reason(), row.text);
        }
    }
}

}  // namespace

namespace {

TEST(PeriodBoundsDaylightSaving, ADayOfTheClockChangeIsShorter) {
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime now(QDate(2025, 3, 30), QTime(12, 0), berlin);
    const VTSKLPeriodBounds b = computePeriodBounds(every(1, 0, "29.03.2025"), now, berlin);
    // The clock jumps from 2 to 3 that night, leaving 23 h = 82800 s between the two midnights;
    // adding a fixed 86400 s would miss the second one. The day before has its full 24 h.
    EXPECT_EQ(b.currentEnd - b.currentStart, 23 * 3600);
    EXPECT_EQ(b.lastEnd - b.lastStart, 24 * 3600);
}

}  // namespace
