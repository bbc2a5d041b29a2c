#include "SKLDev.h"

#include "RuntimeExceptions.h"

#include <gtest/gtest.h>

TEST(SKLDev, FreshTableHoldsEveryModelAndNoDeviceYet) {
    SKLDev dev;
    EXPECT_EQ(SKLDev::Count(), 272);
    EXPECT_EQ(dev.DeviceId, 0);
}

TEST(SKLDev, LooksUpKeysWithoutRegardToCase) {
    const std::pair<const char*, int32_t> cases[] = {
        {"DEVICE_KESSIN_Y147g", 5119},
        {"DEVICE_KESSIN_Y147G", 5119},
        {"device_nokia_6310", 9},
        {"DEVICE_NOKIA_6310", 9},
        {"DEVICE_OSTRAN_RC_MAX_7_2_READY", 5056},
        {"DEVICE_OSTRAN_ROAMCREST_HSDPA_EXPRESS_7.2_READY", 5149},
        {"DEVICE_OSTRAN_VESKA_7_2", 5111},
        {"DEVICE_OSTRAN_VESKA_225", 5112},
        {"DEVICE_SIEMENS_S40", 1},
        {"DEVICE_DEVICE_CELL_PHONE_NO_CSQ", 5153},
        {"DEVICE_GENERIC_CELL_PHONE", 5000},
        {"DEVICE_OSTRAN_ROAMCREST_MAX_EMEA", 5017},
        {"DEVICE_SIERRA_WIRELESS_AIRCARD_875", 5059},
        {"DEVICE_Q201-Z", 5143},
        {"DEVICE_OSTRAN_RC__3G_QUAD", 1109},
    };
    SKLDev dev;
    for (const auto& [key, id] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(dev.Value(key), id);
    }
}

TEST(SKLDev, UnknownKeyRaisesKeyNotFound) {
    SKLDev dev;
    EXPECT_THROW(dev.Value("DEVICE_NOT_A_MODEL"), rb::KeyNotFoundException);
    EXPECT_THROW(dev.Value(""), rb::KeyNotFoundException);
}
