/*
 * Checks the lookup that turns a device key such as DEVICE_HUAWEI_E220 into its numeric
 * identifier, here 5122. The expected keys and numbers are written out a second time in this test,
 * so a change to the table in SKLDev has to be repeated here to pass. One set of tests looks up
 * every expected key, another walks the table itself for duplicates, odd spellings and numbers
 * outside the known bands. The rest cover keys that do not exist, which make the lookup throw but
 * make the model comparison answer no. Identifier 0 stands for no device throughout and belongs to
 * no key.
 */
#include "SKLDev.h"

#include "RuntimeExceptions.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>

namespace {

// The device identifier table as the configurator's device list gives it, maker by maker.
const SKLDev::Entry kDeviceList[] = {
    // Siemens
    {1, "DEVICE_SIEMENS_S40"},
    {2, "DEVICE_SIEMENS_X45"},
    {6, "DEVICE_SIEMENS_X35"},
    {26, "DEVICE_SIEMENS_A35"},
    {27, "DEVICE_SIEMENS_C35"},
    {28, "DEVICE_SIEMENS_M35"},
    {29, "DEVICE_SIEMENS_S35"},
    {30, "DEVICE_SIEMENS_S45"},
    {31, "DEVICE_SIEMENS_ME45"},
    {32, "DEVICE_SIEMENS_SL45"},
    {33, "DEVICE_SIEMENS_SL42I"},
    {34, "DEVICE_SIEMENS_C45"},
    {37, "DEVICE_SIEMENS_M50"},
    {38, "DEVICE_SIEMENS_MT50"},
    {43, "DEVICE_SIEMENS_S55"},
    {44, "DEVICE_SIEMENS_C55"},
    {47, "DEVICE_SIEMENS_S45I"},
    {49, "DEVICE_SIEMENS_SL42"},
    {54, "DEVICE_SIEMENS_S25"},
    {61, "DEVICE_SIEMENS_SL55"},
    {62, "DEVICE_SIEMENS_SL56"},
    {63, "DEVICE_SIEMENS_S56"},
    {67, "DEVICE_SIEMENS_MC60"},
    {81, "DEVICE_SIEMENS_SX1"},
    {82, "DEVICE_SIEMENS_S65"},
    {105, "DEVICE_SIEMENS_SK65"},
    {5012, "DEVICE_SIEMENS_SL75"},
    {5013, "DEVICE_SIEMENS_S75"},
    {5023, "DEVICE_BENQ_SIEMENS_S81"},
    {5036, "DEVICE_SIEMENS_EL71"},
    {5037, "DEVICE_SIEMENS_S68"},
    // Nokia
    {8, "DEVICE_NOKIA_8310"},
    {9, "DEVICE_NOKIA_6310"},
    {10, "DEVICE_NOKIA_6510"},
    {12, "DEVICE_NOKIA_8210"},
    {13, "DEVICE_NOKIA_8250"},
    {14, "DEVICE_NOKIA_8290"},
    {15, "DEVICE_NOKIA_6250"},
    {17, "DEVICE_NOKIA_8810"},
    {18, "DEVICE_NOKIA_8850"},
    {19, "DEVICE_NOKIA_8890"},
    {20, "DEVICE_NOKIA_7110"},
    {25, "DEVICE_NOKIA_6310I"},
    {36, "DEVICE_NOKIA_7650"},
    {39, "DEVICE_NOKIA_8910"},
    {48, "DEVICE_NOKIA_7210"},
    {51, "DEVICE_NOKIA_6610"},
    {52, "DEVICE_NOKIA_6100"},
    {55, "DEVICE_NOKIA_3650"},
    {56, "DEVICE_NOKIA_8910I"},
    {57, "DEVICE_NOKIA_7250"},
    {58, "DEVICE_NOKIA_6800"},
    {64, "DEVICE_NOKIA_7250I"},
    {66, "DEVICE_NOKIA_6600"},
    {72, "DEVICE_NOKIA_7600"},
    {78, "DEVICE_NOKIA_6230"},
    {79, "DEVICE_NOKIA_6820"},
    {80, "DEVICE_NOKIA_7610"},
    {94, "DEVICE_NOKIA_3660"},
    {97, "DEVICE_NOKIA_6260"},
    {98, "DEVICE_NOKIA_6630"},
    {99, "DEVICE_NOKIA_6680"},
    {100, "DEVICE_NOKIA_6822"},
    {101, "DEVICE_NOKIA_3230"},
    {114, "DEVICE_NOKIA_6681"},
    {116, "DEVICE_NOKIA_7710"},
    {600, "DEVICE_NOKIA_CARDPHONE_2_0"},
    {601, "DEVICE_NOKIA_9210"},
    {602, "DEVICE_NOKIA_9210I"},
    {1124, "DEVICE_NOKIA_6210"},
    {5025, "DEVICE_NOKIA_6233"},
    {5026, "DEVICE_NOKIA_3250"},
    {5027, "DEVICE_NOKIA_N73"},
    {5031, "DEVICE_NOKIA_5500"},
    {5033, "DEVICE_NOKIA_N80"},
    {5034, "DEVICE_NOKIA_N91"},
    {5045, "DEVICE_NOKIA_5300"},
    {5050, "DEVICE_NOKIA_6288"},
    {5051, "DEVICE_NOKIA_6151"},
    {5052, "DEVICE_NOKIA_5200"},
    {5058, "DEVICE_NOKIA_6131"},
    {5068, "DEVICE_NOKIA_6111"},
    {5077, "DEVICE_NOKIA_9300"},
    {5078, "DEVICE_NOKIA_9500"},
    {5079, "DEVICE_NOKIA_9300I"},
    {5093, "DEVICE_NOKIA_N70"},
    {5094, "DEVICE_NOKIA_E60"},
    {5095, "DEVICE_NOKIA_N93I"},
    {5100, "DEVICE_NOKIA_E65"},
    {5101, "DEVICE_NOKIA_E61I"},
    {5103, "DEVICE_NOKIA_6290"},
    // Motorola
    {3, "DEVICE_MOTOROLA_TP260"},
    {11, "DEVICE_MOTOROLA_TP280"},
    {21, "DEVICE_MOTOROLA_V66"},
    {35, "DEVICE_MOTOROLA_V70"},
    {40, "DEVICE_MOTOROLA_TP280I"},
    {73, "DEVICE_MOTOROLA_BT_IR_PHONE"},
    {84, "DEVICE_MOTOROLA_V525"},
    {86, "DEVICE_MOTOROLA_V500"},
    {87, "DEVICE_MOTOROLA_V600"},
    {95, "DEVICE_MOTOROLA_V3"},
    {96, "DEVICE_MOTOROLA_V551"},
    {102, "DEVICE_MOTOROLA_V635"},
    {103, "DEVICE_MOTOROLA_E398"},
    {609, "DEVICE_MOTOROLA_A830"},
    {610, "DEVICE_MOTOROLA_A835"},
    {611, "DEVICE_MOTOROLA_A920"},
    {5010, "DEVICE_MOTOROLA_SLVR"},
    {5011, "DEVICE_MOTOROLA_V360"},
    {5030, "DEVICE_MOTOROLA_RAZR_V3X"},
    {5060, "DEVICE_MOTOROLA_RIZR_Z3"},
    {5061, "DEVICE_MOTOROLA_KRZR_K1"},
    {5104, "DEVICE_MOTOROLA_RAZR_V6"},
    // Kessin
    {4, "DEVICE_KESSIN_Y101M"},
    {5, "DEVICE_KESSIN_Y102M"},
    {7, "DEVICE_KESSIN_Y103"},
    {22, "DEVICE_KESSIN_Y104"},
    {23, "DEVICE_KESSIN_Y105"},
    {24, "DEVICE_KESSIN_Y103I"},
    {45, "DEVICE_KESSIN_Y106"},
    {46, "DEVICE_KESSIN_Y107"},
    {50, "DEVICE_KESSIN_Y108"},
    {53, "DEVICE_KESSIN_Y109"},
    {60, "DEVICE_KESSIN_Y110"},
    {65, "DEVICE_KESSIN_Y111"},
    {68, "DEVICE_KESSIN_Y112"},
    {69, "DEVICE_KESSIN_Y113"},
    {70, "DEVICE_KESSIN_Y114"},
    {83, "DEVICE_KESSIN_Y115I"},
    {85, "DEVICE_KESSIN_Y116"},
    {106, "DEVICE_KESSIN_Y117I"},
    {108, "DEVICE_KESSIN_Y118I"},
    {109, "DEVICE_KESSIN_Y119I"},
    {110, "DEVICE_KESSIN_Y120I"},
    {111, "DEVICE_KESSIN_Y121I"},
    {115, "DEVICE_KESSIN_Y122I"},
    {613, "DEVICE_KESSIN_Y123"},
    {1033, "DEVICE_KESSIN_Y124_R"},
    {1104, "DEVICE_KESSIN_Y125"},
    {1105, "DEVICE_KESSIN_Y123E"},
    {1106, "DEVICE_KESSIN_Y126"},
    {1107, "DEVICE_KESSIN_Y127"},
    {1108, "DEVICE_KESSIN_Y128"},
    {1112, "DEVICE_KESSIN_Y129"},
    {5007, "DEVICE_KESSIN_Y130"},
    {5021, "DEVICE_KESSIN_Y131I"},
    {5024, "DEVICE_KESSIN_Y132"},
    {5038, "DEVICE_KESSIN_Y133I"},
    {5039, "DEVICE_KESSIN_Y134I"},
    {5040, "DEVICE_KESSIN_Y135I"},
    {5041, "DEVICE_KESSIN_Y136I"},
    {5042, "DEVICE_KESSIN_Y137"},
    {5044, "DEVICE_KESSIN_Y138I"},
    {5055, "DEVICE_KESSIN_Y139I"},
    {5071, "DEVICE_KESSIN_Y140I"},
    {5096, "DEVICE_KESSIN_Y141I"},
    {5097, "DEVICE_KESSIN_Y142I"},
    {5099, "DEVICE_KESSIN_Y143I"},
    {5102, "DEVICE_KESSIN_Y144I"},
    {5106, "DEVICE_KESSIN_Y124"},
    {5109, "DEVICE_KESSIN_Y145I"},
    {5110, "DEVICE_KESSIN_Y146"},
    {5113, "DEVICE_KESSIN_Y147"},
    {5119, "DEVICE_KESSIN_Y147G"},
    // Samsung
    {104, "DEVICE_SAMSUNG_SGH_D500"},
    {112, "DEVICE_SAMSUNG_SGH_Z500V"},
    {113, "DEVICE_SAMSUNG_SGH_E720"},
    {607, "DEVICE_SAMSUNG_SGH_Q100"},
    {5020, "DEVICE_SAMSUNG_SGH_D800"},
    {5035, "DEVICE_SAMSUNG_SGH_Z400"},
    {5053, "DEVICE_SAMSUNG_SGH_I320"},
    {5067, "DEVICE_SAMSUNG_SGH_Z560"},
    {5069, "DEVICE_SAMSUNG_SGH_X830"},
    {5070, "DEVICE_SAMSUNG_SGH_E900"},
    // Alcatel, LG, Palm, Panasonic, Philips and ZTE
    {41, "DEVICE_PHILIPS_FISIO820"},
    {42, "DEVICE_PHILIPS_FISIO825"},
    {71, "DEVICE_PANASONIC_X70"},
    {107, "DEVICE_PALM_TREO650"},
    {5029, "DEVICE_LG_ELECTRONICS_KG800"},
    {5046, "DEVICE_ZTE_WIRELESS_DATA_CARD_MF330"},
    {5072, "DEVICE_PALM_TREO_680"},
    {5080, "DEVICE_ALCATEL_C825"},
    {5081, "DEVICE_ALCATEL_C820"},
    {5082, "DEVICE_ALCATEL_S853"},
    // Novatel (Merlin)
    {197, "DEVICE_MERLIN_U630"},
    {198, "DEVICE_MERLIN_U530"},
    {1117, "DEVICE_MERLIN_U510"},
    {5004, "DEVICE_MERLIN_U740"},
    {5016, "DEVICE_NOVATEL_MERLIN_U730"},
    {5022, "DEVICE_NOVATEL_MERLIN_XU870"},
    {5134, "DEVICE_NOVATEL_MERLIN_TU510"},
    {5135, "DEVICE_MERLIN_X950D"},
    {5136, "DEVICE_MC950D"},
    // Sierra Wireless
    {1120, "DEVICE_SIERRA_WIRELESS_AC750"},
    {1121, "DEVICE_SIERRA_WIRELESS_AC775"},
    {5001, "DEVICE_SIERRA_WIRELESS_AC850"},
    {5002, "DEVICE_SIERRA_WIRELESS_AC860"},
    {5014, "DEVICE_SIERRA_WIRELESS_AIRCARD_710"},
    {5015, "DEVICE_SIERRA_WIRELESS_SB750A"},
    {5059, "DEVICE_SIERRA_WIRELESS_AIRCARD_875"},
    {5086, "DEVICE_SIERRA_USB_MC8775"},
    {5092, "DEVICE_SIERRA_OEM_AIRCARD"},
    // Ostran (with its Roamcrest, Braiden, Veska, Vantrel and Kirran lines)
    {608, "DEVICE_OSTRAN_ROAMCREST"},
    {1100, "DEVICE_OSTRAN_ROAMCREST_EDGE"},
    {1101, "DEVICE_OSTRAN_RC__COMBO_EDGE"},
    {1103, "DEVICE_OSTRAN_BRAIDEN_LITE"},
    {1109, "DEVICE_OSTRAN_RC__3G_QUAD"},
    {1110, "DEVICE_OSTRAN_RC__GPRS"},
    {1114, "DEVICE_ROAMCREST_BRAIDEN_LITE"},
    {5005, "DEVICE_OSTRAN_ROAMCREST_3G_PLUS"},
    {5006, "DEVICE_OSTRAN_BRAIDEN"},
    {5017, "DEVICE_OSTRAN_ROAMCREST_MAX_EMEA"},
    {5056, "DEVICE_OSTRAN_RC_MAX_7_2_READY"},
    {5057, "DEVICE_OSTRAN_ROAMCREST_EXPRESS_7_2"},
    {5073, "DEVICE_ROAMCREST_EXPRESS_HSUPA_E"},
    {5074, "DEVICE_ROAMCREST_EXPRESS_HSUPA_W"},
    {5075, "DEVICE_ROAMCREST_RC_MAX_HSUPA_E"},
    {5076, "DEVICE_ROAMCREST_RC_MAX_HSUPA_W"},
    {5083, "DEVICE_VANTREL_VESKA"},
    {5087, "DEVICE_RC_BRAIDEN_PLUS_EMEA"},
    {5088, "DEVICE_RCMAX_EMEA"},
    {5089, "DEVICE_RC_MAX_WORLD"},
    {5090, "DEVICE_RC_KIRRAN"},
    {5091, "DEVICE_ROAMCREST_BRAIDEN_QUAD"},
    {5107, "DEVICE_OSTRAN_RCM351E"},
    {5111, "DEVICE_OSTRAN_VESKA_7_2"},
    {5112, "DEVICE_OSTRAN_VESKA_225"},
    {5137, "DEVICE_OSTRAN_ROAMCREST_HSDPA_7.2"},
    {5138, "DEVICE_OSTRAN_VESKA_III"},
    {5139, "DEVICE_OSTRAN_VANTREL_VESKA_2"},
    {5146, "DEVICE_OSTRAN_VESKA_401"},
    {5149, "DEVICE_OSTRAN_ROAMCREST_HSDPA_EXPRESS_7.2_READY"},
    {5150, "DEVICE_OSTRAN_ROAMCREST_HSUPA_EXPRESS"},
    // Marvessa
    {612, "DEVICE_MARVESSA_TIDELINK_CARD"},
    {1122, "DEVICE_MDKC_2G"},
    {1123, "DEVICE_MDKC_3G"},
    {5130, "DEVICE_MARVESSA_Q201"},
    {5131, "DEVICE_MARVESSA_Q202"},
    {5140, "DEVICE_MARVESSA_Q203"},
    {5142, "DEVICE_MARVESSA_Q204"},
    {5143, "DEVICE_Q201-Z"},
    {5144, "DEVICE_MARVESSA_Q206"},
    {5145, "DEVICE_MARVESSA_Q207"},
    {5151, "DEVICE_MARVESSA_Q205"},
    // Huawei
    {5003, "DEVICE_HUAWEI_E610"},
    {5009, "DEVICE_HUAWEI_E620"},
    {5018, "DEVICE_HUAWEI_E600"},
    {5120, "DEVICE_HUAWEI_E660A"},
    {5121, "DEVICE_HUAWEI_E618"},
    {5122, "DEVICE_HUAWEI_E220"},
    {5123, "DEVICE_HUAWEI_E630"},
    {5124, "DEVICE_HUAWEI_E270"},
    {5125, "DEVICE_HUAWEI_E272"},
    {5126, "DEVICE_HUAWEI_E870"},
    {5127, "DEVICE_HUAWEI_E800"},
    {5128, "DEVICE_HUAWEI_E170"},
    {5129, "DEVICE_HUAWEI_E172"},
    {5132, "DEVICE_HUAWEI_EG162"},
    {5133, "DEVICE_HUAWEI_E169"},
    {5147, "DEVICE_HUAWEI_E180"},
    {5148, "DEVICE_HUAWEI_E160X"},
    // Generic, test and other keys
    {1102, "DEVICE_PROBEDEVICE"},
    {1115, "DEVICE_CONEXANT_OCTOPUS_RC56"},
    {1119, "DEVICE_PANTECH_PG_1200"},
    {5000, "DEVICE_GENERIC_CELL_PHONE"},
    {5019, "DEVICE_R7K_GENERIC_PCCARD"},
    {5048, "DEVICE_CHINA_SECOND_TOWN"},
    {5085, "DEVICE_ZADAKO_ZADACOM_3G_PLUS"},
    {5105, "DEVICE_UNKNOWN"},
    {5108, "DEVICE_ASUS_T500"},
    {5118, "DEVICE_CLONETESTVESKA225"},
    {5153, "DEVICE_DEVICE_CELL_PHONE_NO_CSQ"},
};

// The bands the identifiers lie in, and the numbers inside them that no key has.
const std::pair<int32_t, int32_t> kBands[] = {{1, 116},     {197, 198},   {600, 613},
                                              {1033, 1033}, {1100, 1124}, {5000, 5153}};
// Together with kBands this accounts for every number. The bands span 116 + 2 + 14 + 1 + 25 + 154
// = 312 numbers, and this set holds 17 single ones and 23 from the ranges, 40 in all, which leaves
// 272, the size of the device list. A new model that takes one of these numbers must have it
// removed here.
const QSet<int32_t> kUnused = [] {
    // Gaps of a single number are listed one by one; longer runs follow as ranges.
    QSet<int32_t> unused{16,   59,   1111, 1113, 1116, 1118, 5008, 5028, 5032,
                         5043, 5047, 5049, 5054, 5084, 5098, 5141, 5152};
    // Both ends belong to the range, so 74 to 77 adds four numbers. Only the first element names
    // std::pair: it fixes the element type of the braced list, and the bare pairs after it are
    // converted to that type.
    for (const auto& [from, to] : {std::pair{74, 77}, {88, 93}, {603, 606}, {5062, 5066}, {5114, 5117}})
        for (int32_t id = from; id <= to; ++id) unused.insert(id);
    // The set is built once, when the constant is initialised, and the tests only look into it.
    return unused;
}();

}  // namespace

TEST(SKLDev, FreshTableHoldsEveryModelAndNoDeviceYet) {
    SKLDev dev;
    // Equal sizes catch an entry added to one of the two tables alone. Together with the lookup of
    // every expected key in the next test, this leaves no room for a surplus entry in the table of
    // SKLDev.
    EXPECT_EQ(SKLDev::Entries().size(), std::size(kDeviceList));
    // The literal guards the expected list itself: an entry lost from both tables at once would
    // still pass the comparison above. It has to be raised by hand with each new model.
    EXPECT_EQ(std::size(kDeviceList), 272u);
    // The bands begin at 1, so 0 cannot be mistaken for a model.
    EXPECT_EQ(dev.DeviceId, 0);
}

TEST(SKLDev, EveryKeyOfTheDeviceListGivesItsIdentifierInAnyLetterCase) {
    SKLDev dev;
    for (const auto& [id, key] : kDeviceList) {
        // The checks below would report numbers alone; the trace adds the key whose lookup went
        // wrong.
        SCOPED_TRACE(key);
        EXPECT_EQ(dev.Value(QString::fromLatin1(key)), id);
        // The lower-case form must give the same number, because the lookup disregards letter case
        // and the table holds capitals.
        EXPECT_EQ(dev.Value(QString::fromLatin1(key).toLower()), id);
    }
    // Only the last letter is small here, a mixture that the loop does not try. The letter still
    // counts: without it the key is DEVICE_KESSIN_Y147, another model with the identifier 5113.
    EXPECT_EQ(dev.Value(QStringLiteral("DEVICE_KESSIN_Y147g")), 5119);
}

TEST(SKLDev, KeysAndIdentifiersAreUniqueAndInTheirBands) {
    // Both sets grow along with the loop, so each entry is compared with those before it. The
    // identifiers are used again afterwards, when the bands are walked number by number.
    QSet<QString> keys;
    QSet<int32_t> ids;
    // Capital letters, digits and underscores; a full stop or a hyphen in three keys only.
    const QRegularExpression plain(QStringLiteral("^DEVICE_[A-Z0-9_]+$"));
    // Spelled exactly as in the table, since the check below looks up the name without changing
    // its case.
    const QSet<QString> unusual{QStringLiteral("DEVICE_OSTRAN_ROAMCREST_HSDPA_7.2"),
                                QStringLiteral("DEVICE_OSTRAN_ROAMCREST_HSDPA_EXPRESS_7.2_READY"),
                                QStringLiteral("DEVICE_Q201-Z")};
    for (const auto& [id, key] : SKLDev::Entries()) {
        const QString name = QString::fromLatin1(key);
        SCOPED_TRACE(key);
        // Compared in capitals because the lookup ignores case: two keys that differ only in case
        // would be one and the same to a caller.
        EXPECT_FALSE(keys.contains(name.toUpper()));
        // IsModel tells models apart by the owner's identifier, so two keys with one number could
        // not be distinguished there.
        EXPECT_FALSE(ids.contains(id));
        keys.insert(name.toUpper());
        ids.insert(id);
        // Both ends of a band are valid identifiers. For example 613 lies in the band from 600 to
        // 613, while 614 lies in none and fails.
        EXPECT_TRUE(std::any_of(std::begin(kBands), std::end(kBands),
                                [id](const auto& band) { return id >= band.first && id <= band.second; }));
        EXPECT_FALSE(kUnused.contains(id));
        // Exactly one of the two must hold. DEVICE_HUAWEI_E220 fits the pattern and is not in the
        // list; DEVICE_Q201-Z has a hyphen, misses the pattern and is in the list. A new key with
        // an odd character fails until it is listed, and so does a listed key that is in fact
        // plain.
        EXPECT_TRUE(plain.match(name).hasMatch() != unusual.contains(name));
    }
    // Every number of a band is either a key's or one of the unused ones.
    for (const auto& [from, to] : kBands)
        for (int32_t id = from; id <= to; ++id) EXPECT_NE(ids.contains(id), kUnused.contains(id)) << id;
}

TEST(SKLDev, UnknownKeyRaisesKeyNotFound) {
    SKLDev dev;
    // The lookup throws instead of returning 0 or another number, so a caller with a key from
    // elsewhere has to expect the exception.
    EXPECT_THROW(dev.Value("DEVICE_NOT_A_MODEL"), rb::KeyNotFoundException);
    // The empty key gets no special treatment and is unknown like any other.
    EXPECT_THROW(dev.Value(""), rb::KeyNotFoundException);
}

TEST(SKLDev, IsModelMatchesTheOwnersModelInAnyLetterCaseAndNoUnknownKey) {
    SKLDev dev;
    // Sets the owner's model through the lookup, which gives 5017 for this key, as a caller
    // holding a key would do.
    dev.DeviceId = dev.Value(QStringLiteral("DEVICE_OSTRAN_ROAMCREST_MAX_EMEA"));
    EXPECT_TRUE(dev.IsModel(QStringLiteral("DEVICE_OSTRAN_ROAMCREST_MAX_EMEA")));
    EXPECT_TRUE(dev.IsModel(QStringLiteral("device_ostran_roamcrest_max_emea")));
    // A key that exists but has another identifier, 5059 against 5017, is simply no match.
    EXPECT_FALSE(dev.IsModel(QStringLiteral("DEVICE_SIERRA_WIRELESS_AIRCARD_875")));
    // Value throws for this key, yet IsModel must answer false: an exception that got through
    // would fail the test.
    EXPECT_FALSE(dev.IsModel(QStringLiteral("DEVICE_NOT_A_MODEL")));
    // The case that needs care is an unknown key while no device is set. If IsModel turned the
    // missing key into 0, it would equal the DeviceId of 0 and report a match.
    dev.DeviceId = 0;
    EXPECT_FALSE(dev.IsModel(QStringLiteral("DEVICE_NOT_A_MODEL"))) << "no key stands for no device";
}
