/*
 * Feeds fixed counter readings to VTIfStat and checks the totals, rates and texts that come out,
 * then checks how VTCFType compares. A VTIfStat is both a single sample and the accumulator: the
 * first sample sets the start time and base total, and operator+= folds later ones into it.
 * Readings that go backwards are the delicate part, since they mean either a counter wrap or a
 * restart.
 */
#include "VTCFType.h"
#include "VTException.h"
#include "VTIfStat.h"
#include "VTRegistrationCore.h"

#include <gtest/gtest.h>

namespace {

// Samples 32 bits wide are the ones where a drop may be a wrap past 4294967296; a different source
// rules that out.
VTIfStat sample32(uint64_t in, uint64_t out, double time, uint64_t source = 1) {
    return VTIfStat(in, out, time, 32, source);
}

}  // namespace

TEST(VTIfStat, AccumulatesSamples) {
    struct Case {
        const char* name;
        VTIfStat start;
        VTIfStat newer;
        double peakBefore;
        uint64_t totalIn, deltaIn;
        double speedIn, peakIn;
    };
    // For a wrap from 4294967000 to 200 the delta is 296 + 200 = 496 bytes, or 248 B/s over 2 s.
    // On a reset the newer reading is the whole delta: 3000000000 to 100 in 0.5 s would need
    // 1294967396 bytes as a wrap, so 100 bytes are added, at 200 B/s.
    const Case cases[] = {
        {"32-bit wrap", sample32(4294967296ull - 296, 0, 10), sample32(200, 0, 12), 0, 4294967296ull - 296 + 496, 496,
         248, 248},
        {"speed over two seconds", sample32(5000, 0, 10), sample32(6000, 0, 12), 0, 6000, 1000, 500, 500},
        {"higher peak stays", sample32(5000, 0, 10), sample32(6000, 0, 12), 900, 6000, 1000, 500, 900},
        {"same time adds bytes only", sample32(5000, 0, 10), sample32(5600, 0, 10), 0, 5600, 600, 0, 0},
        {"64-bit counter reset starts a new base", VTIfStat(90000, 0, 10, 64, 3), VTIfStat(100, 0, 11, 64, 3), 0, 90100,
         100, 100, 100},
        {"32-bit counter back by more than the top rate passes is a reset", sample32(3000000000ull, 0, 10),
         sample32(100, 0, 10.5), 0, 3000000100ull, 100, 200, 200},
        {"32-bit counter back at the same instant is a reset", sample32(4294967000ull, 0, 10), sample32(50, 0, 10), 0,
         4294967050ull, 50, 0, 0},
        {"re-created interface starts a new base", sample32(4294967000ull, 0, 10, 1), sample32(300, 0, 11, 2), 0,
         4294967300ull, 300, 300, 300},
    };
    for (const auto& c : cases) {
        VTIfStat acc = c.start;
        // A first sample has no rate of its own, so an earlier peak is planted by hand.
        acc.peakIn = c.peakBefore;
        acc += c.newer;
        EXPECT_EQ(acc.totalIn, c.totalIn) << c.name;
        EXPECT_EQ(acc.deltaIn, c.deltaIn) << c.name;
        EXPECT_DOUBLE_EQ(acc.speedIn, c.speedIn) << c.name;
        EXPECT_DOUBLE_EQ(acc.peakIn, c.peakIn) << c.name;
        EXPECT_EQ(acc.rawIn, c.newer.rawIn) << c.name;
        EXPECT_DOUBLE_EQ(acc.lastTime, c.newer.lastTime) << c.name;
        EXPECT_DOUBLE_EQ(acc.firstTime, c.start.firstTime) << c.name;
        EXPECT_DOUBLE_EQ(acc.sumIn, double(c.deltaIn)) << c.name;
    }
}

TEST(VTIfStat, OlderSampleChangesNothingAndAveragesFollowElapsedTime) {
    VTIfStat acc = sample32(1000, 2000, 100);
    acc += sample32(3000, 2000, 104);
    acc += sample32(9000, 9000, 50);  // older: ignored
    EXPECT_EQ(acc.totalIn, 3000u);
    EXPECT_EQ(acc.totalOut, 2000u);
    EXPECT_DOUBLE_EQ(acc.lastTime, 104);
    // The delta runs from the sample at 104, not from the ignored one: 2000 bytes in 2 s give the
    // peak of 1000 B/s. The average is 4000 bytes over the 6 s since the start.
    acc += sample32(5000, 6000, 106);
    EXPECT_DOUBLE_EQ(acc.elapsed, 6);
    EXPECT_DOUBLE_EQ(acc.sumIn, 4000);
    EXPECT_DOUBLE_EQ(acc.averageSpeedIn, 4000.0 / 6);
    EXPECT_DOUBLE_EQ(acc.speedOut, 2000);
    EXPECT_DOUBLE_EQ(acc.peakIn, 1000);
}

TEST(VTIfStat, SamplesFromThePppStatusRecord) {
    sc::ppp_status status;
    status.status = 8;
    status.inBytes = 1234;
    status.outBytes = 99;
    VTIfStat stat(&status, 5.0, 7);
    EXPECT_EQ(stat.totalIn, 1234u);
    EXPECT_EQ(stat.rawOut, 99u);
    EXPECT_EQ(stat.counterBits, 32u);
    EXPECT_DOUBLE_EQ(stat.firstTime, 5.0);
    EXPECT_EQ(stat.deltaIn, 0u);
}

TEST(VTIfStat, TextsOfBytesAndSpeeds) {
    struct Case {
        double value;
        const char* bps;
        const char* bytes;
    };
    // 1024 itself still prints as bytes; above it 1536 / 1024 gives 1.5. The last row shows the
    // length limit: the speed text ends after 19 characters, without its final letter.
    const Case cases[] = {
        {0, "0B/s", "0B"},
        {1024, "1024B/s", "1024B"},
        {1536, "1.5KB/s", "1.5KB"},
        {1048576 * 2.25, "2.2MB/s", "2.2MB"},
        {3.0 * 1073741824, "3.00GB/s", "3.00GB"},
        {1e22, "9313225746154.79GB/", "9313225746154.79GB"},
    };
    for (const auto& c : cases) {
        char* bps = VTIfStat::getStringBPS(c.value);
        char* bytes = VTIfStat::getStringBytes(c.value);
        EXPECT_STREQ(bps, c.bps) << c.value;
        EXPECT_STREQ(bytes, c.bytes) << c.value;
        // The caller owns both texts and releases them with vtFree().
        vtFree(bps);
        vtFree(bytes);
    }
}

TEST(VTCFType, EqualityAndRefusedOrdering) {
    // Separate objects with equal text show that values are compared, not pointers.
    const fnd::PlistValue a("ttyUSB0"), b("ttyUSB0"), c("ttyUSB1");
    EXPECT_TRUE(VTCFType() == VTCFType());
    EXPECT_FALSE(VTCFType() == VTCFType(&a));
    EXPECT_FALSE(VTCFType(&a) == VTCFType());
    EXPECT_TRUE(VTCFType(&a) == VTCFType(&b));
    EXPECT_FALSE(VTCFType(&a) == VTCFType(&c));
    VTCFType copy(&a);
    copy = VTCFType(&c);
    EXPECT_TRUE(copy == VTCFType(&c));
    try {
        (void)(VTCFType(&a) < VTCFType(&c));
        FAIL();
    } catch (const fnd::VTException& e) {
        EXPECT_EQ(e.code(), VTCFTypeComparisonNotSupported);
    }
    EXPECT_THROW((void)(VTCFType(&a) >= VTCFType(&c)), fnd::VTException);
}
