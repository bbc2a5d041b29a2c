// The configurator program on a copy of its bundle over a simulated card, at real speed:
// a card that cannot select its operator by command gets the manual network selection at
// once, and stored custom settings are taken as the custom-settings pseudo operator.
#include "../../tests/ConfiguratorProgram.h"
#include "GSMNetworks.h"
#include "GlobalsAndUtils.h"
#include "ModemSimulator.h"
#include "Personality.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using configuratortest::ConfiguratorProgram;

class SelectionEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(program.prepare());
        QByteArray text = ConfiguratorProgram::read(settingsFile());
        // A returning user: the language was chosen before.
        if (!text.contains("Language=")) text.replace("Autoclose=0", "Autoclose=0\nLanguage=2");
        write(text);
    }
    QString settingsFile() const { return program.specific() + QStringLiteral("/HSCSD Info.txt"); }
    void changeSettings(const QByteArray& from, const QByteArray& to) {
        QByteArray text = ConfiguratorProgram::read(settingsFile());
        text.replace(from, to);
        write(text);
    }
    void write(const QByteArray& text) {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    int run(const char* personality, const QString& script = {}) {
        sim = std::make_unique<modemsim::ModemSimulator>(
            modemsim::Personality::Load(modemsim::Personality::Find(personality)));
        sim->Start();
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SKL_DELAY_SCALE"), QStringLiteral("1"));
        if (!script.isEmpty()) extra.insert(QStringLiteral("SKL_MODAL_SCRIPT"), script);
        const int code =
            program.run(QString::fromStdString(sim->SlavePath()) + QStringLiteral("=HUAWEIMobile-Modem"), extra, false);
        lines = program.logLines();
        return code;
    }
    bool logged(const QString& line) const { return lines.contains(line); }
    std::string trace() const { return (lines.join('\n') + '\n').toStdString() + program.output().toStdString(); }

    ConfiguratorProgram program;
    std::unique_ptr<modemsim::ModemSimulator> sim;
    QStringList lines;
};

TEST_F(SelectionEndToEndTest, CardWithoutOperatorSelectionByCommandGetsTheWindowAtOnce) {
    ASSERT_EQ(run(SKL_SOURCE_DIR "/Configurator/Selection/tests/huawei-e660.txt",
                  QStringLiteral("window ManualNetworkSelectionWindow: pick countryListBox Germany, "
                                 "pick networkOperatorsListBox E-Plus, pick configsListBox #0, push OKPushButton "
                                 "| quit")),
              0)
        << trace();
    ASSERT_FALSE(lines.isEmpty()) << trace();
    EXPECT_EQ(lines.count(QStringLiteral("window: ManualNetworkSelectionWindow")), 1) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("dialog: "))) << "no question before the window\n" << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: internet.eplus.de"))) << trace();
    const QList<QByteArray> ini = ConfiguratorProgram::read(settingsFile()).split('\n');
    EXPECT_TRUE(ini.contains("OPS_Manually=1")) << trace();
}

TEST_F(SelectionEndToEndTest, StoredCustomSettingsAreTheCustomOperator) {
    GlobalsAndUtils::SK = QStringLiteral(";");
    GlobalsAndUtils::CR = QStringLiteral("\r");
    const QString record = QStringLiteral("00001;My own;2;custom.apn.example;01;someone;;0.0.0.0;0.0.0.0;;;;VPNX;\r");
    changeSettings("Autoclose=0", "Autoclose=1");
    changeSettings("VPN=0,", "VPN=1," + GSMNetworks::F_CVPN(record).toLatin1());
    ASSERT_EQ(run("huawei-card"), 0) << trace();
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("window: "))) << trace();
    // The card's network stays the operator id; the settings are the custom pseudo operator's,
    // which has no country, so its name follows the prefix after an empty country name.
    EXPECT_TRUE(logged(QStringLiteral("operator: 26201"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("settings: [") + ConfiguratorProgram::resourceText(177) + QStringLiteral("]  ") +
                       ConfiguratorProgram::resourceText(358)))
        << trace();
    EXPECT_TRUE(logged(QStringLiteral("apn: custom.apn.example"))) << trace();
    EXPECT_TRUE(logged(QStringLiteral("user: someone"))) << trace();
}

}  // namespace
