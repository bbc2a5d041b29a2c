// Every shipped simulator personality of a maker with a catalogue is identified by the real
// configurator program: the catalogue's name of the device stands in the status line when
// the SIM PIN is asked for. Each SIM asks for its PIN here, so that every run ends at the
// PIN window, which the program's log responder answers.
#include "../../tests/ConfiguratorProgram.h"
#include "ModemSimulator.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

TEST(PersonalityIdentificationTest, EveryMakersPersonalityIsIdentifiedByItsCatalogueRow) {
    const struct {
        const char* personality;
        const char* name;
    } cases[] = {
        {"huawei", "HUAWEI E220 HSDPA USB MODEM"},
        {"sierra", "Sierra Wireless AirCard 881"},
        {"novatel", "Novatel Merlin U740"},
        {"zte", "Zoruded Turbo Data Card"},
        {"ostran", "OSTRAN Roamcrest EXPRESS 7.2"},
        {"pin-echo", "Ostran Roamcrest EDGE"},
        {"siemens", "Siemens S55"},
        {"nokia", "Nokia 6230i"},
        {"motorola", "Motorola PEBL U6"},
        {"samsung", "Samsung SGH-U700"},
        {"sendo", "SENDO X"},
        {"kessin-cind", "Kessin Y145i"},
        // The broadband modem is shown under its model's name, with its own lines on the line.
        {"kessin-y124", "Kessin Y124"},
        {"treo650", "PalmOne Treo 650"},
        {"kessin-y107", "Kessin Y107"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.personality);
        configuratortest::ConfiguratorProgram program;
        ASSERT_TRUE(program.prepare());
        modemsim::Personality personality = modemsim::Personality::Load(modemsim::Personality::Find(c.personality));
        personality.sim = "SIM PIN";
        modemsim::ModemSimulator sim(personality);
        sim.Start();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("0.1"));
        ASSERT_EQ(program.run(QString::fromStdString(sim.SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra), 0)
            << program.output().toStdString();
        const auto received = sim.Received();
        EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CPIN?"), 1);
        const QStringList lines = program.logLines();
        const auto pinPrompt = lines.indexOf(QStringLiteral("window: Eingabe"));
        ASSERT_GE(pinPrompt, 1) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.at(pinPrompt - 1), QStringLiteral("status: ") + QString::fromUtf8(c.name))
            << lines.join('\n').toStdString();
    }
}

// Runs the program over the simulator; the commands the modem received.
std::vector<std::string> runOver(const modemsim::Personality& personality, configuratortest::ConfiguratorProgram& program) {
    modemsim::ModemSimulator sim(personality);
    sim.Start();
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("0.1"));
    EXPECT_EQ(program.run(QString::fromStdString(sim.SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra), 0)
        << program.output().toStdString();
    return sim.Received();
}

TEST(PersonalityIdentificationTest, MotorolaIsAskedForItsIdentityInItsOwnForm) {
    configuratortest::ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    const auto received = runOver(modemsim::Personality::Load(modemsim::Personality::Find("motorola")), program);
    const auto query = std::find(received.begin(), received.end(), "ATI2+CGMI;+CGMM");
    ASSERT_NE(query, received.end()) << program.logLines().join('\n').toStdString();
    EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CGMR;+CGMI;+CGMM"), 0);
    EXPECT_EQ(*(query + 1), "AT");
}

// A phone whose row says it answers no PIN query gets a plain "AT" in its place; the
// catalogue's name of it stands in the status line.
TEST(PersonalityIdentificationTest, PhoneWithoutPinQueryIsNotAskedForThePin) {
    using namespace std::chrono_literals;
    const struct {
        const char* personality;
        const char* name;
    } cases[] = {{"lg", "LG KG800"}, {"qualcomm-u8290", "LG U8290"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.personality);
        configuratortest::ConfiguratorProgram program;
        ASSERT_TRUE(program.prepare());
        modemsim::ModemSimulator sim(modemsim::Personality::Load(modemsim::Personality::Find(c.personality)));
        sim.Start();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("0.1"));
        program.start(QString::fromStdString(sim.SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra);
        const std::vector<std::string> identified = {"AT+CFUN=1", "ATI3+CGSN", "AT+CGMR;+CGMI;+CGMM", "AT", "AT"};
        const bool sent = sim.WaitForReceived(identified.size() + 1, 60s);
        // The program goes on with the line; it ends when the phone goes away.
        sim.Stop();
        EXPECT_EQ(program.finish(60000), 0);
        const auto received = sim.Received();
        ASSERT_TRUE(sent) << program.logLines().join('\n').toStdString();
        EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + 5), identified);
        EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CPIN?"), 0);
        EXPECT_TRUE(program.logLines().contains(QStringLiteral("status: ") + QString::fromUtf8(c.name)))
            << program.logLines().join('\n').toStdString();
    }
}

// A maker with a table, a model the table does not know: one message, nothing more sent.
TEST(PersonalityIdentificationTest, UnknownModelOfAKnownMakerIsRefusedOnce) {
    for (const auto& [name, model] : {std::pair{"nokia", "Nokia 1100"}, std::pair{"kessin-cind", "Kessin T1"}}) {
        SCOPED_TRACE(name);
        configuratortest::ConfiguratorProgram program;
        ASSERT_TRUE(program.prepare());
        modemsim::Personality personality = modemsim::Personality::Load(modemsim::Personality::Find(name));
        personality.model = model;
        const auto received = runOver(personality, program);
        EXPECT_EQ(received, (std::vector<std::string>{"AT+CFUN=1", "ATI3+CGSN", "AT+CGMR;+CGMI;+CGMM"}));
        const QStringList lines = program.logLines();
        const QString refusal = QStringLiteral("message: This device is not supported. The program will quit now.");
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.count(refusal), 1) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.last(), refusal) << lines.join('\n').toStdString();
    }
}

// The first init command follows the family code of the row.
TEST(PersonalityIdentificationTest, FirstInitCommandOfTheFamily) {
    using namespace std::chrono_literals;
    const struct {
        const char* personality;
        const char* command;
    } cases[] = {{"kessin-y123e", "AT*EBSE=4"}, {"treo650", "AT+CMEE=0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.personality);
        configuratortest::ConfiguratorProgram program;
        ASSERT_TRUE(program.prepare());
        modemsim::ModemSimulator sim(modemsim::Personality::Load(modemsim::Personality::Find(c.personality)));
        sim.Start();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("0.1"));
        program.start(QString::fromStdString(sim.SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra);
        const bool sent = sim.WaitForReceived(4, 60s);
        sim.Stop();
        EXPECT_EQ(program.finish(60000), 0);
        ASSERT_TRUE(sent) << program.logLines().join('\n').toStdString();
        EXPECT_EQ(sim.Received().at(3), c.command);
    }
}

}  // namespace
