// Every shipped simulator personality of a maker with a catalogue is identified by the real
// configurator program: the catalogue's name of the device stands in the status line when
// the SIM PIN is asked for. Each SIM asks for its PIN here, so that every run ends at the
// PIN window, which the program's log responder answers.
#include "../../tests/ConfiguratorProgram.h"
#include "ModemSimulator.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PersonalityIdentificationTest, EveryMakersPersonalityIsIdentifiedByItsCatalogueRow) {
    const struct {
        const char* personality;
        const char* name;
    } cases[] = {
        {"huawei", "HUAWEI E220 HSDPA USB MODEM"},  {"sierra", "Sierra Wireless AirCard 881"},
        {"novatel", "Novatel Merlin U740"},         {"zte", "Zoruded Turbo Data Card"},
        {"ostran", "OSTRAN Roamcrest EXPRESS 7.2"}, {"pin-echo", "Ostran Roamcrest EDGE"},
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
        ASSERT_EQ(program.run(QString::fromStdString(sim.SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra),
                  0)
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

}  // namespace
