/*
 * Holds the maker-specific phone models and the factory that chooses between them to literal
 * command texts and reply readings. Every test runs on the DeviceModelTest fixture, which resets
 * the program-wide state before and after it. That matters because some models take the current
 * phone from App::mPhone or the firmware from GlobalsAndUtils::FIRMWARE instead of an argument, so
 * a test sets these first and then asks a model. Bearer commands are checked mode by mode through
 * expectCommands, and Ostran identity answers are built by ostranAnswer.
 */
#include "DeviceModelTest.h"
#include "PhoneAlcatelOTS920.h"
#include "PhoneBandLuxe.h"
#include "PhoneHuawei.h"
#include "PhoneHuaweiE220.h"
#include "PhoneHuaweiE270.h"
#include "PhoneHuaweiQ202.h"
#include "PhoneKessinCIND_Device.h"
#include "PhoneKessinY124.h"
#include "PhoneMotorola.h"
#include "PhoneNovatel.h"
#include "PhoneOstran3G.h"
#include "PhoneSierraWireless.h"
#include "PhoneZTE.h"
#include "phoneFactory.h"

#include <functional>
#include <map>
#include <typeinfo>

namespace {

using Commands = std::map<int32_t, QString>;

// Every TransmissionModeIndex from 0 to 20 gives the listed command, any other mode `unmapped`.
void expectCommands(const std::function<QString(int32_t)>& command, const Commands& expected,
                    const QString& unmapped = {}) {
    // Modes missing from the map are asked too, so a command that appears for a mode meant to have
    // none fails the test. A map with three entries still leads to 21 comparisons.
    for (int32_t index = 0; index <= 20; ++index) {
        SCOPED_TRACE(index);
        const auto it = expected.find(index);
        EXPECT_EQ(command(index), it == expected.end() ? unmapped : it->second);
    }
}

// Stands in for probing: models that consult App::mPhone see this phone until the next call or the
// fixture's reset.
void makeCurrent(std::shared_ptr<klPhone> phone) { App::mPhone = std::move(phone); }

// The first line imitates the command echo. %1 takes the model name and %2 the letters, which must
// stand directly behind the 15 digits and the comma to be recognised.
const QString kImeiAnswer =
    QStringLiteral("ATI3+CGSN\r\r\nManufacturer: OSTRAN\r\nModel: %1\r\n\r\n351234567890123,%2\r\n\r\nOK\r\n");

QString ostranAnswer(const char* model, const char* letters) {
    // One arg() call with both texts replaces the two places in a single pass, so a "%" inside an
    // inserted text is not taken for a place.
    return kImeiAnswer.arg(QLatin1String(model), QLatin1String(letters));
}

}  // namespace

using MakerModelsTest = DeviceModelTest;

// PhoneZTE does not override the power-on command, so its line also pins the default of klPhone,
// while the Sierra line pins an override.
TEST_F(MakerModelsTest, IdentityAndPowerOnCommandsPerMaker) {
    EXPECT_EQ(PhoneZTE().getATI3plusCGSNCommand(), "AT+CGSN");
    EXPECT_EQ(PhoneBandLuxe().getATI3plusCGSNCommand(), "AT+CGSN");
    EXPECT_EQ(PhoneAlcatelOTS920().getATI3plusCGSNCommand(), "AT+CGSN");
    EXPECT_EQ(PhoneNovatel().getATI3plusCGSNCommand(), "ATI3+CGSN");
    EXPECT_EQ(PhoneSierraWireless().getATplusCFUNCommand(), "AT");
    EXPECT_EQ(PhoneZTE().getATplusCFUNCommand(), "AT+CFUN=1");
}

TEST_F(MakerModelsTest, OstranBearerCommands) {
    PhoneOstran3G phone;
    // Modes 0 and 4 share one command. No `unmapped` text is passed, so the other modes must give
    // empty text.
    expectCommands([&](int32_t i) { return phone.getBearerCommand(i); }, {{0, "_OSSYS=1;_OPSYS=0,0"},
                                                                          {4, "_OSSYS=1;_OPSYS=0,0"},
                                                                          {17, "_OSSYS=1;_OPSYS=3,2"},
                                                                          {18, "_OSSYS=1;_OPSYS=1,2"},
                                                                          {19, "_OSSYS=1;_OPSYS=0,2"}});
}

TEST_F(MakerModelsTest, NovatelBandLuxeAndZteBearerCommands) {
    // A mode the command has no values for sends nothing: a bare "$nwrat=" would make the
    // card reject the whole init line.
    const Commands nwrat = {{0, "$nwrat=1,0"}, {17, "$nwrat=0,2"}, {18, "$nwrat=2,2"}};
    // Novatel and BandLuxe are held to the same table, so a change meant for one of them has to
    // split it. Mode 19 is absent here, whereas ZTE has a command for 19 and none for 0.
    expectCommands([](int32_t i) { return PhoneNovatel().getBearerCommand(i); }, nwrat);
    expectCommands([](int32_t i) { return PhoneBandLuxe().getBearerCommand(i); }, nwrat);
    expectCommands([](int32_t i) { return PhoneZTE().getBearerCommand(i); },
                   {{17, "+ZSNT=0,0,2"}, {18, "+ZSNT=2,0,0"}, {19, "+ZSNT=1,0,0"}});
}

TEST_F(MakerModelsTest, SierraBearerCommandsDependOnTheCurrentModel) {
    const Commands selection = {{0, "!band=0;!selrat=1;!selmode=0;"},
                                {17, "!band=0;!selrat=3;!selmode=2;"},
                                {18, "!band=0;!selrat=1;!selmode=2;"},
                                {19, "!band=0;!selrat=2;!selmode=2;"}};
    Commands uartOnly;
    // Appending keeps both tables in step: mode 17 becomes
    // "!band=0;!selrat=3;!selmode=2;!UARTOnly".
    for (const auto& [index, command] : selection) uartOnly[index] = command + "!UARTOnly";

    // A fresh instance, as the init-string builder asks it, with the AirCard 875 current.
    auto aircard875 = std::make_shared<klPhone>();
    // The id is set on the current phone, not on the PhoneSierraWireless that is asked; that one
    // has its own device table with the generic id.
    aircard875->sklDev->DeviceId = 5059;
    makeCurrent(aircard875);
    // This text lacks the marker "U1_0_", so the selection part of the command is expected in
    // full.
    GlobalsAndUtils::FIRMWARE = QStringLiteral("F3_0_0_7AP C:/WS/FW/F3_0_0_7AP");
    expectCommands([](int32_t i) { return PhoneSierraWireless().getBearerCommand(GlobalsAndUtils::FIRMWARE, i); },
                   selection, QStringLiteral("!band=0;"));

    // Other cards, and the generic model, get the UART-only switch.
    for (int32_t deviceId : {5001, 5000}) {
        SCOPED_TRACE(deviceId);
        auto other = std::make_shared<klPhone>();
        other->sklDev->DeviceId = deviceId;
        makeCurrent(other);
        expectCommands([](int32_t i) { return PhoneSierraWireless().getBearerCommand(QString(), i); }, uartOnly,
                       QStringLiteral("!band=0;!UARTOnly"));
    }
    // Without a current phone the command must still be built, and it carries the UART-only switch
    // as for a card other than the AirCard 875.
    App::mPhone.reset();
    EXPECT_EQ(PhoneSierraWireless().getBearerCommand(QString(), 17), "!band=0;!selrat=3;!selmode=2;!UARTOnly");

    // The firmware marker, in any letter case, leaves only the band command; the argument
    // is not what is tested.
    makeCurrent(std::make_shared<klPhone>());
    GlobalsAndUtils::FIRMWARE = QStringLiteral("x_u1_0_21ap");
    // The empty map makes every mode expect the band command alone, even 17, 18 and 19, which
    // otherwise add a selection.
    expectCommands([](int32_t i) { return PhoneSierraWireless().getBearerCommand(QStringLiteral("plain"), i); }, {},
                   QStringLiteral("!band=0;"));
    // The reverse of the case before: the marker is now only in the argument, and the full command
    // must come back.
    GlobalsAndUtils::FIRMWARE = QStringLiteral("plain");
    EXPECT_EQ(PhoneSierraWireless().getBearerCommand(QStringLiteral("U1_0_"), 18),
              "!band=0;!selrat=1;!selmode=2;!UARTOnly");
}

TEST_F(MakerModelsTest, HuaweiFieldCountAndVersionComparison) {
    PhoneHuawei huawei;
    EXPECT_EQ(huawei.get_number_of_digits(QStringLiteral("11.07.01"), QStringLiteral(".")), 3);
    // Fields are counted, not separators, so empty text is one field and "11.07.01" with its two
    // dots gives 3.
    EXPECT_EQ(huawei.get_number_of_digits(QString(), QStringLiteral(".")), 1);
    EXPECT_EQ(huawei.get_number_of_digits(QStringLiteral("a;b"), QStringLiteral(";")), 2);

    struct Case {
        const char* version;
        int32_t age;
    };
    const QString reference = QStringLiteral("11.16.05.00.00");
    // The result is 1 for a version older than the reference, 0 for one that is equal or newer,
    // and -1 for one that cannot be compared. Fields count as numbers, so "5" equals "05". In
    // "11.17.01.00.00" the 17 against 16 settles the answer although 01 is below 05 in the next
    // field. A missing, empty or non-numeric field or a leading blank gives -1.
    const Case cases[] = {
        {"11.16.05.00.00", 0}, {"11.16.5.0.00", 0},     {"11.16.04.00.00", 1},
        {"11.16.05.00.01", 0}, {"11.17.01.00.00", 0},  // the first differing field decides
        {"10.99.99.99.99", 1}, {"11.16.05.00", -1},     {"11.16.0A.00.00", -1},
        {"11..05.00.00", -1},  {" 11.16.05.00.00", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(huawei.is_firmware_old_e620(QLatin1String(c.version), reference), c.age);
    }
}

TEST_F(MakerModelsTest, HuaweiFirmwareAgeTests) {
    PhoneHuawei huawei;
    struct Case {
        const char* firmware;
        int32_t e600;
        int32_t e610;
    };
    // For is_firmware_old_e600 the change from old to recent lies between "11.06.99" and
    // "11.07.01", and a prefix such as "Rev:" does not disturb it. For is_firmware_old_e610 the
    // rows with "M6250C", in either letter case, give 0 and the others -1; no row expects 1.
    const Case cases[] = {
        {"11.07.01.00.00", 0, -1}, {"11.07.01", 0, -1},   {"Rev:11.07.01", 0, -1},
        {"11.06.99", 1, -1},       {"11.08.00", 0, -1},   {"110701", -1, -1},
        {"M6250C-11.07", -1, 0},   {"rev m6250c", -1, 0}, {"", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        EXPECT_EQ(huawei.is_firmware_old_e600(QLatin1String(c.firmware)), c.e600);
        EXPECT_EQ(huawei.is_firmware_old_e610(QLatin1String(c.firmware)), c.e610);
    }
}

TEST_F(MakerModelsTest, HuaweiDataCardCommandsNeedARecentFirmware) {
    const Commands sysCfg = {{0, "^SYSCFG=13,1,40000000,1,2"},
                             {17, "^SYSCFG=2,2,40000000,1,2"},
                             {18, "^SYSCFG=14,2,40000000,1,2"},
                             {19, "^SYSCFG=13,1,40000000,1,2"}};
    struct Case {
        int32_t modemId;
        const char* firmware;
        bool commands;
    };
    const Case cases[] = {
        // clang-format off
        {2901, "11.07.01.00.00", true}, {2901, "Rev:11.07.01", true},     {2901, "11.06.99", false},
        {2901, "110701", false},        {2902, "M6250C", false},          {2903, "11.16.05.00.00", true},
        {2903, "11.16.04.00.00", false}, {2903, "Ver:11.16.05.00.00", true}, {2903, "11.16.05.00", false},
        {2904, "anything", true},       {2905, "", true},                 {2906, "11.16.05.00.00", false},
        // clang-format on
        {0, "11.16.05.00.00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modemId << " " << c.firmware);
        auto current = std::make_shared<klPhone>();
        // The id goes on the current phone because a new PhoneHuawei is made for each mode asked
        // below.
        current->mModemID = c.modemId;
        makeCurrent(current);
        const QString firmware = QLatin1String(c.firmware);
        // A refused firmware must give empty text in every mode, not a reduced command.
        expectCommands([&](int32_t i) { return PhoneHuawei().getBearerCommand(firmware, i); },
                       c.commands ? sysCfg : Commands{});
    }
}

TEST_F(MakerModelsTest, HuaweiStickCommandsIgnoreTheFirmware) {
    auto current = std::make_shared<klPhone>();
    current->mModemID = 2901;  // a device id that would need a firmware test
    makeCurrent(current);
    // For a plain PhoneHuawei the id 2901 with this version gives no command at all, so a stick
    // model that fell back on the firmware test would fail in each listed mode.
    const QString oldFirmware = QStringLiteral("11.06.99");
    expectCommands([&](int32_t i) { return PhoneHuaweiE220().getBearerCommand(oldFirmware, i); },
                   {{0, "^SYSCFG=13,1,00000200,1,2"},
                    {17, "^SYSCFG=2,2,3FFFFFFF,1,2"},
                    {18, "^SYSCFG=14,2,3FFFFFFF,1,2"},
                    {19, "^SYSCFG=13,1,3FFFFFFF,1,2"}});
    // Differs from the E220 table only in mode 18, which has the same command as mode 17 here.
    expectCommands([&](int32_t i) { return PhoneHuaweiQ202().getBearerCommand(oldFirmware, i); },
                   {{0, "^SYSCFG=13,1,00000200,1,2"},
                    {17, "^SYSCFG=2,2,3FFFFFFF,1,2"},
                    {18, "^SYSCFG=2,2,3FFFFFFF,1,2"},
                    {19, "^SYSCFG=13,1,3FFFFFFF,1,2"}});
    // The third field is the same in all four modes, and mode 19 has "13,2" where the E220 has
    // "13,1". The comparison is exact, so the small "f" counts.
    expectCommands([&](int32_t i) { return PhoneHuaweiE270().getBearerCommand(oldFirmware, i); },
                   {{0, "^SYSCFG=13,1,4f80380,1,2"},
                    {17, "^SYSCFG=2,2,4f80380,1,2"},
                    {18, "^SYSCFG=14,2,4f80380,1,2"},
                    {19, "^SYSCFG=13,2,4f80380,1,2"}});
    // Asked through the base class with the id 2901 and the old version, PhoneHuawei's own command
    // would be empty. This fails if getBearerCommand() stops being virtual.
    std::unique_ptr<PhoneHuawei> asked = std::make_unique<PhoneHuaweiE270>();
    EXPECT_EQ(asked->getBearerCommand(oldFirmware, 19), "^SYSCFG=13,2,4f80380,1,2") << "the override is what counts";
}

TEST_F(MakerModelsTest, KessinCopiesShareTheDeviceTable) {
    // A Sierra source makes the type of the copies visible: its power-on command is "AT", while a
    // Kessin copy must answer "AT+CFUN=1".
    auto source = std::make_shared<PhoneSierraWireless>();
    source->mModemName = QStringLiteral("Kessin Y131");
    source->mModemTyp = 6;
    // mRoaming and mModemPrettyName are the two fields the copies must put back to their initial
    // values. They are set here so that a copy which kept them is noticed; the other fields set
    // below and above must carry over.
    source->mRoaming = true;
    source->mModemPrettyName = QStringLiteral("Y131");
    source->mStrImeiValue = QStringLiteral("351234567890123");
    source->mStrCimiValue = QStringLiteral("262011234567890");
    source->mIndex_List = QStringLiteral("0;17;");
    source->mCOPS = false;
    source->mGQReq_Mean = QStringLiteral("31");
    source->mModemID = 1801;
    source->sklDev->DeviceId = 5101;

    const PhoneKessinCIND_Device phone(*source);
    const PhoneKessinY124 card(*source);
    // The casts give both pointers one type, which the braced list of a range-based loop needs.
    for (const klPhone* copy : {static_cast<const klPhone*>(&phone), static_cast<const klPhone*>(&card)}) {
        EXPECT_FALSE(copy->mRoaming);
        EXPECT_TRUE(copy->mModemPrettyName.isEmpty());
        EXPECT_EQ(copy->mModemName, "Kessin Y131");
        EXPECT_EQ(copy->mModemTyp, 6);
        EXPECT_EQ(copy->mStrImeiValue, "351234567890123");
        EXPECT_EQ(copy->mStrCimiValue, "262011234567890");
        EXPECT_EQ(copy->mIndex_List, "0;17;");
        EXPECT_FALSE(copy->mCOPS);
        EXPECT_EQ(copy->mGQReq_Mean, "31");
        EXPECT_EQ(copy->mModemID, 1801);
        // Compares the pointers, so an equal but separate table would fail.
        EXPECT_EQ(copy->sklDev, source->sklDev);
        EXPECT_EQ(copy->getATplusCFUNCommand(), "AT+CFUN=1") << "the copy is a Kessin model, not a Sierra one";
    }
    // A write through the source after copying must be visible in a copy, which proves sharing at
    // a later time and not just at construction.
    source->sklDev->DeviceId = 5119;
    EXPECT_EQ(card.sklDev->DeviceId, 5119);
    // Drops the source phone; the copies keep the table alive through their own shared pointers.
    source.reset();
    EXPECT_EQ(phone.sklDev->DeviceId, 5119) << "the shared table outlives its first owner";
}

TEST_F(MakerModelsTest, KessinSignalFromTheIndicatorList) {
    // The braces matter: with round brackets, `phone(klPhone())` would declare a function instead
    // of an object.
    const PhoneKessinCIND_Device phone{klPhone()};
    const PhoneKessinY124 card{klPhone()};
    EXPECT_EQ(phone.getSignalATCommand(), "CIND?");
    EXPECT_EQ(card.getSignalATCommand(), "CIND?");

    struct Case {
        const char* reply;
        const char* phone;
        const char* card;
    };
    // The phone reads the fifth value and the card the second, each multiplied by 6: in
    // "5,4,1,0,9,0,0" these are 9 and 4, giving 54 and 24. Places are counted by commas, so the
    // two-digit first value in "10,2,1,0,1,0,0" shifts nothing. A value that is not there, or a
    // reply without "+CIND:", reads as "0".
    const Case cases[] = {
        {"AT+CIND?\r\r\n+CIND: 5,3,1,0,1,0,0\r\n\r\nOK\r\n", "6", "18"},
        {"\r\n+CIND: 5,3,1,0,0,0,0\r\n\r\nOK\r\n", "0", "18"},
        {"\r\n+cind: 5,4,1,0,9,0,0\r\n\r\nOK\r\n", "54", "24"},
        {"\r\n+CIND: 5,3,1,0\r\n\r\nOK\r\n", "0", "18"},
        {"\r\n+CIND: 10,2,1,0,1,0,0\r\n\r\nOK\r\n", "6", "12"},
        {"\r\n+CIND: 5\r\n\r\nOK\r\n", "0", "0"},
        {"\r\n+CSQ: 5,3,1,0,1\r\n\r\nOK\r\n", "0", "0"},
        {"", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(phone.getSignalstrength(QLatin1String(c.reply)), c.phone);
        EXPECT_EQ(card.getSignalstrength(QLatin1String(c.reply)), c.card);
    }
    // Called through the base class, the card reads its own position.
    const PhoneKessinCIND_Device& asBase = card;
    // The phone's place would give 6 here, from the fifth value 1, so 18 shows that the override
    // is reached.
    EXPECT_EQ(asBase.getSignalstrength(QStringLiteral("+CIND: 5,3,1,0,1,0,0")), "18");
}

// A 3GPP TS 27.007 phone names its indicators in its answer to "+CIND=?"; the signal is
// read where that list puts "signal", and where it names none, at the model's own place.
TEST_F(MakerModelsTest, KessinSignalWhereTheIndicatorNamesPutIt) {
    // With these values the second place gives 18, the fifth gives 6, and the fourth and sixth
    // give 0, so a result tells which place was read.
    const QString values = QStringLiteral("\r\n+CIND: 5,3,1,0,1,0,0,0\r\n\r\nOK\r\n");
    struct Case {
        const char* what;
        const char* names;  // the reply to "+CIND=?" before the values
        const char* phone;
        const char* card;
    };
    // When the names contain "signal", phone and card must agree on its place. In the last two
    // rows no such name exists, and each falls back on its own place: 6 for the fifth value, 18
    // for the second.
    const Case cases[] = {
        {"signal second",
         "AT+CIND=?;+CIND?\r\r\n+CIND: (\"battchg\",(0-5)),(\"signal\",(0-5)),(\"service\",(0,1)),(\"sounder\",(0,"
         "1)),(\"message\",(0,1)),(\"call\",(0,1)),(\"roam\",(0,1)),(\"smsfull\",(0,1))",
         "18", "18"},
        {"signal fourth, in capitals, with blanks",
         "\r\n+CIND: ( \"battchg\" ,(0-5)), (\"service\",(0-1)),(\"call\",(0-1)),(\"SIGNAL\",(0-5))", "0", "0"},
        {"signal sixth",
         "\r\n+CIND: (\"battchg\",(0-5)),(\"service\",(0-1)),(\"call\",(0-1)),(\"roam\",(0-1)),(\"message\",(0-1)),"
         "(\"signal\",(0-5))",
         "0", "0"},
        {"no signal named", "\r\n+CIND: (\"battchg\",(0-5)),(\"service\",(0-1))", "6", "18"},
        {"no list of names", "\r\nERROR\r\n", "6", "18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhoneKessinCIND_Device phone{klPhone()};
        PhoneKessinY124 card{klPhone()};
        // The combined reply holds the names first and the values after them, as the answer to
        // "CIND=?;+CIND?" does.
        const QString reply = QLatin1String(c.names) + values;
        for (PhoneKessinCIND_Device* model : {&phone, static_cast<PhoneKessinCIND_Device*>(&card)}) {
            // The second call passes a reply without names and must not undo the place learned
            // from the first.
            model->readIndicatorNames(reply);
            // The names are read once; later replies hold the values alone.
            model->readIndicatorNames(values);
        }
        // The list of names begins with "+CIND:" as well, so reading the combined reply must pass
        // over it and find the line of numbers.
        EXPECT_EQ(phone.getSignalstrength(reply), c.phone);
        EXPECT_EQ(card.getSignalstrength(reply), c.card);
        EXPECT_EQ(phone.getSignalstrength(values), c.phone);
    }
    // The sixth value read as the names said.
    PhoneKessinCIND_Device phone{klPhone()};
    // In the table this row expects "0", which a missing value would give too. The replies below
    // tell the two apart: a sixth value of 4 gives 24, and a reply with only five values gives
    // "0".
    phone.readIndicatorNames(QString::fromLatin1(cases[2].names));
    EXPECT_EQ(phone.getSignalstrength(QStringLiteral("+CIND: 5,0,0,0,0,4,0")), "24");
    EXPECT_EQ(phone.getSignalstrength(QStringLiteral("+CIND: 5,0,0,0,0")), "0");
}

TEST_F(MakerModelsTest, KessinAsksForTheIndicatorNamesOnce) {
    PhoneKessinCIND_Device phone{klPhone()};
    PhoneKessinY124 card{klPhone()};
    for (PhoneKessinCIND_Device* model : {&phone, static_cast<PhoneKessinCIND_Device*>(&card)}) {
        // The first query asks for names and values together, and asking changes the model's
        // state, so the objects are not const. The card is asked after the phone and still starts
        // with the names, which shows that each object remembers this for itself.
        EXPECT_EQ(model->nextSignalQuery(), "CIND=?;+CIND?");
        EXPECT_EQ(model->nextSignalQuery(), "CIND?");
        EXPECT_EQ(model->nextSignalQuery(), "CIND?");
        // The plain signal command is not affected by how many queries were made.
        EXPECT_EQ(model->getSignalATCommand(), "CIND?");
    }
}

TEST_F(MakerModelsTest, KessinDataCardCommands) {
    const PhoneKessinY124 card{klPhone()};
    // Modes 4 and 17 share "+cfun=1", and modes 0 and 19 share "+cfun=5"; the remaining modes must
    // give empty text.
    expectCommands([&](int32_t i) { return card.getBearerCommand(i); },
                   {{0, "+cfun=5"}, {4, "+cfun=1"}, {17, "+cfun=1"}, {18, "+cfun=6"}, {19, "+cfun=5"}});
    EXPECT_EQ(card.getDeviceInit(), "V1E1");
    EXPECT_EQ(card.build_Ethernet_InitStr(), "Test the Reply");
}

TEST_F(MakerModelsTest, OstranModelRecognition) {
    struct Case {
        const char* model;
        const char* letters;
        const char* detail;
    };
    // The letters are read in either case and refine the model name. What unknown letters lead to
    // depends on the model: "RCM378" with "xx" keeps its name without a suffix, "RCM380" with "xx"
    // gives empty text.
    const Case cases[] = {
        {"Roamcrest Braiden", "rq", " QUAD"},
        {"Roamcrest Braiden", "RQ", " QUAD"},
        {"Roamcrest Braiden", "ga", ""},
        {"Roamcrest HSUPA Modem", "ge", "OSTRAN Roamcrest MAX HSUPA"},
        {"Roamcrest HSUPA Modem", "re", "OSTRAN VESKA 401"},
        {"Roamcrest HSUPA Modem", "zz", "OSTRAN Roamcrest Express HSUPA"},
        {"RCM378", "pe", "OSTRAN Vantrel Veska 7.2 (pe)"},
        {"RCM378", "xx", "OSTRAN Vantrel Veska 7.2"},
        {"Roamcrest 3G+", "nz", ""},
        {"Roamcrest 3G+", "ga", "%RC MAX"},
        {"Roamcrest 3G+", "gm", "%RC MAX World"},
        {"Roamcrest 3G+", "nb", "%Braiden+"},
        {"Roamcrest 3G+", "xx", ""},
        {"RCMxxx", "pe", "OSTRAN Vantrel Veska HSUPA"},
        {"RCM380", "pe", "OSTRAN Vantrel Veska III"},
        {"RCM380", "an", "OSTRAN Vantrel Veska III"},
        {"RCM380", "xx", ""},
        {"GlobeTrotter", "pe", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.letters);
        // A new phone for each row keeps a name or id set by one answer out of the next.
        PhoneOstran3G phone;
        EXPECT_EQ(phone.getDeviceDetail(ostranAnswer(c.model, c.letters)), c.detail);
        // These models are described by the returned text alone; the stored name and device id
        // must stay at their initial values.
        EXPECT_TRUE(phone.mOstranGeraeteNamen.isEmpty());
        EXPECT_EQ(phone.mDeviceID_gsmCore, 0);
    }

    PhoneOstran3G se;
    // Set beforehand because the initial value is already false; only then does the check below
    // show that the letters "se" switch it off.
    se.mCIMI = true;
    EXPECT_EQ(se.getDeviceDetail(ostranAnswer("RCM378", "se")), "OSTRAN Vantrel Veska 7.2 (se)");
    EXPECT_FALSE(se.mCIMI);

    // The letters count only directly behind the IMEI and its comma.
    EXPECT_EQ(PhoneOstran3G().getDeviceDetail(
                  QStringLiteral("Roamcrest HSUPA Modem ge\r\n35123456789012,ge\r\n351234567890123, ge\r\nOK\r\n")),
              "OSTRAN Roamcrest Express HSUPA");
}

TEST_F(MakerModelsTest, OstranHsdpaModemsGetNameAndDeviceId) {
    struct Case {
        const char* letters;
        const char* name;
        int32_t deviceId;
    };
    // Two names share the id 5056, so the id alone does not tell the models apart. The last row
    // has unknown letters and still gets a name and an id.
    const Case cases[] = {
        {"ft", "OSTRAN Roamcrest MAX 7.2 READY", 5056},
        {"FM", "OSTRAN RC HSDPA 7.2 Ready", 5056},
        {"dr", "OSTRAN RC VESKA 225", 5111},
        {"xy", "OSTRAN Roamcrest EXPRESS 7.2", 5057},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        PhoneOstran3G phone;
        EXPECT_EQ(phone.getDeviceDetail(ostranAnswer("Roamcrest HSDPA Modem", c.letters)), c.name);
        // For this model the name is both returned and stored, unlike in the recognition test
        // above.
        EXPECT_EQ(phone.mOstranGeraeteNamen, c.name);
        EXPECT_EQ(phone.mDeviceID_gsmCore, c.deviceId);
    }
}

TEST_F(MakerModelsTest, OstranModelCarriesOverTheCurrentImei) {
    // Checked before a current phone is set, so the number found later can only come from that
    // phone.
    EXPECT_TRUE(PhoneOstran3G().mStrImeiValue.isEmpty());
    auto current = std::make_shared<klPhone>();
    current->mStrImeiValue = QStringLiteral("351234567890123");
    makeCurrent(current);
    // The constructor itself fetches the number from App::mPhone; nothing is passed in.
    const PhoneOstran3G phone;
    EXPECT_EQ(phone.mStrImeiValue, "351234567890123");
    EXPECT_EQ(phone.mModemName, "Not Set yet!");
    EXPECT_EQ(phone.sklDev->DeviceId, 5000);
}

TEST_F(MakerModelsTest, FactoryChoosesTheModelByMaker) {
    auto current = std::make_shared<PhoneZTE>();
    current->mStrImeiValue = QStringLiteral("351234567890123");
    makeCurrent(current);
    GlobalsAndUtils::MODEL_ADD = QStringLiteral("earlier");

    // The second answer names both makers, in small letters for the first, and must still give the
    // Ostran model, because createPhone() tests for that name first.
    for (const char* answer : {"Manufacturer: OSTRAN\r\nModel: Roamcrest 3G+\r\n351234567890123,ga\r\nOK\r\n",
                               "ostran roamcrest 3g+ and Motorola\r\n351234567890123,GA\r\nOK\r\n"}) {
        SCOPED_TRACE(answer);
        // Set again in each pass; otherwise "%RC MAX" left by the first answer would satisfy the
        // check for the second without a write.
        GlobalsAndUtils::MODEL_ADD = QStringLiteral("earlier");
        const auto made = phoneFactory().createPhone(QLatin1String(answer));
        const auto* ostran = dynamic_cast<const PhoneOstran3G*>(made.get());
        // An assertion that ends the test, since the pointer is used in the next line.
        ASSERT_NE(ostran, nullptr);
        EXPECT_EQ(ostran->mStrImeiValue, "351234567890123");
        EXPECT_EQ(GlobalsAndUtils::MODEL_ADD, "%RC MAX");
    }

    GlobalsAndUtils::MODEL_ADD = QStringLiteral("earlier");
    const auto motorola = phoneFactory().createPhone(QStringLiteral("MOTOROLA V3\r\n351234567890123\r\nOK\r\n"));
    ASSERT_NE(dynamic_cast<const PhoneMotorola*>(motorola.get()), nullptr);
    // A Motorola model starts without an IMEI, although both the current phone and the answer have
    // one.
    EXPECT_TRUE(motorola->mStrImeiValue.isEmpty());
    EXPECT_EQ(GlobalsAndUtils::MODEL_ADD, "earlier");

    // Compares pointers: the very object that is current must come back, not a copy of it.
    EXPECT_EQ(phoneFactory().createPhone(QStringLiteral("huawei E220\r\nOK\r\n")), current);
    EXPECT_EQ(GlobalsAndUtils::MODEL_ADD, "earlier");
    App::mPhone.reset();
    // With no current phone and no maker recognised the result is null, so a caller has to be
    // ready for that.
    EXPECT_EQ(phoneFactory().createPhone(QStringLiteral("huawei E220\r\nOK\r\n")), nullptr);

    // A Kessin model of an earlier probe gives way to a plain one that keeps the IMEI.
    for (std::shared_ptr<klPhone> kessin :
         {std::shared_ptr<klPhone>(std::make_shared<PhoneKessinCIND_Device>(*current)),
          std::shared_ptr<klPhone>(std::make_shared<PhoneKessinY124>(*current))}) {
        makeCurrent(kessin);
        const auto made = phoneFactory().createPhone(QStringLiteral("huawei E220\r\nOK\r\n"));
        ASSERT_NE(made, kessin);
        const klPhone& plain = *made;
        // typeid gives the exact dynamic type, so any derived model fails here, where a
        // dynamic_cast to klPhone would accept it.
        EXPECT_EQ(typeid(plain), typeid(klPhone));
        EXPECT_EQ(made->mStrImeiValue, "351234567890123");
    }
}
