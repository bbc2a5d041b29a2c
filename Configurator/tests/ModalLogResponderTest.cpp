// The program's log responder over the modem simulator: a scripted input answers the PIN
// window as a person would, and the log keeps the PIN masked.
#include "ConfiguratorProgram.h"
#include "ModemSimulator.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ModalLogResponderTest, ScriptedInputIsTypedIntoThePinWindowAndLoggedMasked) {
    configuratortest::ConfiguratorProgram program;
    ASSERT_TRUE(program.prepare());
    modemsim::ModemSimulator sim(modemsim::Personality::Load(modemsim::Personality::Find("huawei")));
    sim.Start();
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("0.1"));
    // Not the card's PIN (1234): the card refuses it and the program ends.
    extra.insert(QStringLiteral("SKL_MODAL_INPUT"), QStringLiteral("4321"));
    ASSERT_EQ(program.run(QString::fromStdString(sim.SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra), 0)
        << program.output().toStdString();

    const std::vector<std::string> received = sim.Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), "AT+CPIN=\"4321\""), 1);
    const QStringList lines = program.logLines();
    const auto window = lines.indexOf(QStringLiteral("window: Eingabe"));
    ASSERT_GE(window, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.mid(window + 1, 4),
              (QStringList{QStringLiteral("typed: ****"), QStringLiteral("pushed: OK"),
                           QStringLiteral("message: The PIN was not accepted. Please check it."),
                           QStringLiteral("message: The program will quit now.")}))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("4321")));
}

}  // namespace
