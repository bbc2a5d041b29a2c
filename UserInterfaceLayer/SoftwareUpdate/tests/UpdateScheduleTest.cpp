// The automatic checks' schedule over the real preferences and its record file, on the virtual clock.
#include "PropertyList.h"
#include "SerialClock/Clock.h"
#include "UpdateSchedule.h"
#include "VTPreferencesStorage.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// In seconds, as the record file and the preferences count time. The virtual clock counts
// milliseconds, hence the factors of 1000 below.
constexpr qint64 kDay = 86400;

class UpdateScheduleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setenv("XDG_STATE_HOME", (dir.path() + "/state").toUtf8().constData(), 1);
        setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8().constData(), 1);
        preferences.load(VTSKLPreferencesStorage::fileName());
        QObject::connect(&schedule, &UpdateSchedule::checkDue, [this] { ++checks; });
    }
    void TearDown() override {
        unsetenv("XDG_STATE_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    // Writes the record file by hand, as if a check had run that long ago. The stamp comes from
    // the system's time, not from the virtual clock.
    void lastCheckedSecondsAgo(qint64 seconds) {
        QDir().mkpath(dir.path() + "/state/skerrylink");
        QFile file(UpdateSchedule::scheduleFilename());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const int64_t at = QDateTime::currentSecsSinceEpoch() - seconds;
        file.write(
            QByteArray::fromStdString(fnd::PlistValue(fnd::PlistValue::Dictionary{{"LastCheckTime", at}}).toXml()));
    }
    qint64 recordedCheck() const {
        const auto contents = fnd::PlistValue::readFile(UpdateSchedule::scheduleFilename().toStdString());
        return contents && contents->find("LastCheckTime") ? contents->find("LastCheckTime")->intValue() : 0;
    }

    QTemporaryDir dir;
    // Members are built in this order and destroyed in reverse, so the clock and the preferences
    // exist before the schedule and outlive it.
    serialclock::VirtualClock clock;
    VTSKLPreferencesStorage preferences;
    UpdateSchedule schedule{preferences};
    int checks = 0;
};

TEST_F(UpdateScheduleTest, TheIntervalFollowsThePreferencesAndIsNeverUnderADay) {
    // clang-format off
    const struct { int type; int seconds; qint64 interval; } cases[] = {
        {0, 3 * 86400, 30 * kDay},
        {1, 3 * 86400, 10 * kDay},
        {2, 3 * 86400, 3 * kDay},
        {2, 86400,     kDay},
        {2, 86399,     30 * kDay},
        {2, 0,         30 * kDay},
        {7, 3 * 86400, 30 * kDay},
    };
    // clang-format on
    EXPECT_EQ(30 * kDay, schedule.checkInterval()) << "the defaults";
    // Only type 2 takes the seconds from the preferences, and only from 86400 upwards: 86399 falls
    // back to thirty days, as does the unknown type 7.
    for (const auto& c : cases) {
        preferences.setValue(c.type, "SUScheduledCheckIntervalType");
        preferences.setValue(c.seconds, "SUScheduledCheckInterval");
        EXPECT_EQ(c.interval, schedule.checkInterval()) << c.type << " " << c.seconds;
    }
}

TEST_F(UpdateScheduleTest, ACheckFallsDueOneIntervalAfterTheLastAndIsRecorded) {
    // Leaves 100 s to go. The clock stops at 95 s with nothing due, then at 102 s, past the mark;
    // the margins absorb whole-second rounding.
    lastCheckedSecondsAgo(30 * kDay - 100);
    schedule.reschedule();
    clock.Advance(95 * 1000);
    EXPECT_EQ(0, checks);
    clock.Advance(7 * 1000);
    EXPECT_EQ(1, checks);
    // The record runs about 100 s ahead of the system's time because only the virtual clock was
    // advanced.
    EXPECT_NEAR(QDateTime::currentSecsSinceEpoch() + 100, recordedCheck(), 3) << "the time the clock has run";
    EXPECT_NEAR(kDay * 1000, clock.NextDueIn(), 3000) << "the timer looks again a day later";
    clock.Advance(kDay * 1000);
    EXPECT_EQ(1, checks) << "a day is not thirty";
}

TEST_F(UpdateScheduleTest, TheFirstRunCountsFromNowAndSwitchedOffChecksNeverFallDue) {
    // With no record file the schedule writes the present time as the last check, so a new
    // installation does not check at once.
    schedule.reschedule();
    EXPECT_NEAR(QDateTime::currentSecsSinceEpoch(), recordedCheck(), 2);
    EXPECT_EQ(kDay * 1000, clock.NextDueIn());

    // At 31 days a check would be overdue under the default interval of thirty, so only the switch
    // can hold it back. NextDueIn() gives -1 when no timer is pending.
    lastCheckedSecondsAgo(31 * kDay);
    preferences.setValue(false, "SUEnableAutomaticChecks");
    schedule.reschedule();
    EXPECT_EQ(-1, clock.NextDueIn());
    EXPECT_EQ(0, checks);
}

}  // namespace
