// Every shipped simulator personality of a maker with a catalogue is identified by the real
// configurator program: the catalogue's name of the device stands in the status line when
// the SIM PIN is asked for (each SIM asks for its PIN in that case, so that every run ends
// at the PIN window, which the program's log responder answers). Around identification the
// program sends what the device's row calls for, and refuses a model its maker's table
// does not know.
#include "../../tests/ConfiguratorProgram.h"
#include "ModemSimulator.h"
#include "NamedCases.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namedcases::PrintTo;

// Runs the program over a simulator of this personality: to its end, or, given a number
// of commands, until the modem has received that many, when the modem goes away and the
// program ends. The commands the modem received. At real speed: each command once holds only
// while the modem answers within the command's time-out, and a tenth of it is less than a busy
// machine may take.
std::vector<std::string> runOver(const modemsim::Personality& personality,
                                 configuratortest::ConfiguratorProgram& program, size_t commands = 0) {
    using namespace std::chrono_literals;
    modemsim::ModemSimulator sim(personality);
    sim.Start();
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("1"));
    program.start(QString::fromStdString(sim.SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra);
    if (commands > 0) {
        EXPECT_TRUE(sim.WaitForReceived(commands, 60s)) << program.logLines().join('\n').toStdString();
        sim.Stop();
    }
    EXPECT_EQ(program.finish(120000), 0) << program.output().toStdString();
    return sim.Received();
}

struct Identified {
    const char* personality;
    const char* name;
};

class EveryMakersPersonality : public ::testing::TestWithParam<Identified> {};

TEST_P(EveryMakersPersonality, IsIdentifiedByItsCatalogueRow) {
    configuratortest::ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    modemsim::Personality personality =
        modemsim::Personality::Load(modemsim::Personality::Find(GetParam().personality));
    personality.sim = "SIM PIN";
    const auto received = runOver(personality, program);
    EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CPIN?"), 1);
    const QStringList lines = program.logLines();
    const auto pinPrompt = lines.indexOf(QStringLiteral("window: Eingabe"));
    ASSERT_GE(pinPrompt, 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.at(pinPrompt - 1), QStringLiteral("status: ") + QString::fromUtf8(GetParam().name))
        << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, EveryMakersPersonality,
    ::testing::Values(Identified{"huawei", "HUAWEI E220 HSDPA USB MODEM"},
                      Identified{"sierra", "Sierra Wireless AirCard 881"}, Identified{"novatel", "Novatel Merlin U740"},
                      Identified{"zte", "Zoruded Turbo Data Card"},
                      Identified{"ostran", "OSTRAN Roamcrest EXPRESS 7.2"},
                      Identified{"pin-echo", "Ostran Roamcrest EDGE"}, Identified{"siemens", "Siemens S55"},
                      Identified{"nokia", "Nokia 6230i"}, Identified{"motorola", "Motorola PEBL U6"},
                      Identified{"samsung", "Samsung SGH-U700"}, Identified{"sendo", "SENDO X"},
                      Identified{"kessin-cind", "Kessin Y145i"},
                      // The broadband modem is shown under its model's name,
                      // with its own lines on the line.
                      Identified{"kessin-y124", "Kessin Y124"}, Identified{"treo650", "PalmOne Treo 650"},
                      Identified{"kessin-y107", "Kessin Y107"}),
    [](const auto& info) {
        std::string name = info.param.personality;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(PersonalityIdentificationTest, MotorolaIsAskedForItsIdentityInItsOwnForm) {
    configuratortest::ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    const auto received = runOver(modemsim::Personality::Load(modemsim::Personality::Find("motorola")), program);
    const auto query = std::find(received.begin(), received.end(), "ATI2+CGMI;+CGMM");
    ASSERT_NE(query, received.end()) << program.logLines().join('\n').toStdString();
    EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CGMR;+CGMI;+CGMM"), 0);
    EXPECT_EQ(*(query + 1), "AT");
}

// A simulated phone and the model name that goes with it.
struct PhoneModel {
    const char* name;
    const char* personality;
    const char* model;
};

// A phone whose row says it answers no PIN query gets a plain "AT" in its place; the
// catalogue's name of it (`model`) stands in the status line.
class PhoneWithoutPinQueryTest : public ::testing::TestWithParam<PhoneModel> {};

TEST_P(PhoneWithoutPinQueryTest, IsNotAskedForThePin) {
    configuratortest::ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    const std::vector<std::string> identified = {"AT+CFUN=1", "ATI3+CGSN", "AT+CGMR;+CGMI;+CGMM", "AT", "AT"};
    // The program goes on with the line; it ends when the phone goes away.
    const auto received = runOver(modemsim::Personality::Load(modemsim::Personality::Find(GetParam().personality)),
                                  program, identified.size() + 1);
    ASSERT_GT(received.size(), identified.size());
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + 5), identified);
    EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CPIN?"), 0);
    EXPECT_TRUE(program.logLines().contains(QStringLiteral("status: ") + QString::fromUtf8(GetParam().model)))
        << program.logLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PersonalityIdentificationTest, PhoneWithoutPinQueryTest,
                         ::testing::Values(PhoneModel{"LG_KG800", "lg", "LG KG800"},
                                           PhoneModel{"LG_U8290", "qualcomm-u8290", "LG U8290"}),
                         namedcases::byName);

// A maker with a table, a model (`model`) the table does not know: one message, nothing more sent.
class UnknownModelOfAKnownMakerTest : public ::testing::TestWithParam<PhoneModel> {};

TEST_P(UnknownModelOfAKnownMakerTest, IsRefusedOnce) {
    configuratortest::ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    modemsim::Personality personality =
        modemsim::Personality::Load(modemsim::Personality::Find(GetParam().personality));
    personality.model = GetParam().model;
    const auto received = runOver(personality, program);
    EXPECT_EQ(received, (std::vector<std::string>{"AT+CFUN=1", "ATI3+CGSN", "AT+CGMR;+CGMI;+CGMM"}));
    const QStringList lines = program.logLines();
    const QString refusal = QStringLiteral("message: This device is not supported. The program will quit now.");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.count(refusal), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), refusal) << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(PersonalityIdentificationTest, UnknownModelOfAKnownMakerTest,
                         ::testing::Values(PhoneModel{"Nokia_1100", "nokia", "Nokia 1100"},
                                           PhoneModel{"Kessin_T1", "kessin-cind", "Kessin T1"}),
                         namedcases::byName);

// The first init command follows the family code of the row.
struct FamilyInit {
    const char* name;
    const char* personality;
    const char* command;
};

class FirstInitCommandTest : public ::testing::TestWithParam<FamilyInit> {};

TEST_P(FirstInitCommandTest, FollowsTheFamily) {
    configuratortest::ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    const auto received =
        runOver(modemsim::Personality::Load(modemsim::Personality::Find(GetParam().personality)), program, 4);
    ASSERT_GE(received.size(), 4u);
    EXPECT_EQ(received.at(3), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(PersonalityIdentificationTest, FirstInitCommandTest,
                         ::testing::Values(FamilyInit{"Kessin_Y123e", "kessin-y123e", "AT*EBSE=4"},
                                           FamilyInit{"Treo650", "treo650", "AT+CMEE=0"}),
                         namedcases::byName);

}  // namespace
