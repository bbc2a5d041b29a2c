// The configurator program started offscreen on a copy of its bundle, with its home and
// XDG folders in a temporary folder, probing the modem simulator's line.
#include "../../tests/ConfiguratorProgram.h"
#include "ModemSimulator.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

namespace {

// A numbered text of the configurator's English resources.
QString resourceText(int number) {
    QFile file(QStringLiteral(SKL_SOURCE_DIR "/resources/Configurator/English.lproj/Tessaline.res"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray key = QByteArray::number(number) + '=';
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key)) return QString::fromUtf8(line.mid(key.size())).trimmed();
    return {};
}

class ProbingEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.prepare()); }

    // Runs the program to its end against a simulator of that personality.
    int run(const char* personality) {
        sim = std::make_unique<modemsim::ModemSimulator>(
            modemsim::Personality::Load(modemsim::Personality::Find(personality)));
        sim->Start();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("0.1"));
        const int code =
            program.run(QString::fromStdString(sim->SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra);
        output = program.output();
        return code;
    }
    QStringList logLines() const { return program.logLines(); }
    bool received(const std::string& command) const {
        const auto all = sim->Received();
        return std::find(all.begin(), all.end(), command) != all.end();
    }

    configuratortest::ConfiguratorProgram program;
    std::unique_ptr<modemsim::ModemSimulator> sim;
    QByteArray output;
};

TEST_F(ProbingEndToEndTest, KnownDeviceIsIdentifiedAndTheSimPinIsAskedFor) {
    ASSERT_EQ(run("huawei"), 0) << output.toStdString();
    for (const char* command : {"AT+CFUN=1", "ATI3+CGSN", "AT+CGMR;+CGMI;+CGMM", "AT", "AT+CPIN?"})
        EXPECT_TRUE(received(command)) << command << "\n" << output.toStdString();
    const QStringList lines = logLines();
    // The catalogue's name of the card stands in the status line when the SIM PIN is asked for.
    const auto pinPrompt = lines.indexOf(QStringLiteral("window: Eingabe"));
    ASSERT_GE(pinPrompt, 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.at(pinPrompt - 1), QStringLiteral("status: HUAWEI E220 HSDPA USB MODEM")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("message: ") + resourceText(402))) << lines.join('\n').toStdString();
}

TEST_F(ProbingEndToEndTest, UnknownMakerIsReportedOnceAndTheProgramEnds) {
    ASSERT_EQ(run("generic"), 0) << output.toStdString();
    EXPECT_TRUE(received("AT+CGMR;+CGMI;+CGMM"));
    EXPECT_FALSE(received("AT+CPIN?"));
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("message: ") + resourceText(35)), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("message: ") + resourceText(35)) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("window: Eingabe")));
    EXPECT_TRUE(lines.contains(QStringLiteral("status: ") + resourceText(33))) << lines.join('\n').toStdString();
}

}  // namespace
