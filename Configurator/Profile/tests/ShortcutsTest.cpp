// The character and reply constants and the dial-up folders as the second start-up stage
// sets them.
#include "../../tests/TestApplication.h"
#include "App.h"
#include "Communication.h"
#include "DialupNetwork.h"
#include "FolderItem.h"
#include "GlobalsAndUtils.h"
#include "Startsettings.h"
#include "WindowControls.h"

#include <gtest/gtest.h>

namespace {

namespace G = GlobalsAndUtils;

// Runs the start-up stage once over empty globals and compares what it leaves there with literal
// values. The constants are static state that outlives a test, so TearDown resets the modules and
// the root volume name, and the next test starts without them.
class ShortcutsTest : public ::testing::Test {
  protected:
    void SetUp() override { configuratortest::app(); }
    void TearDown() override {
        rb::ClassicPath::Reset();
        DialupNetwork::reset();
        Communication::reset();
        G::reset();
        App::reset();
        WindowControls::reset();
    }
};

TEST_F(ShortcutsTest, StartSettingsSetEveryConstant) {
    // These two must be empty beforehand, otherwise values left from an earlier call could satisfy
    // the table below.
    ASSERT_TRUE(G::SOK.isEmpty());
    ASSERT_TRUE(G::PKT.isEmpty());
    // The name has to be set before the call, because the two folder paths checked at the end
    // begin with it.
    rb::ClassicPath::SetRootVolumeName(QStringLiteral("Disk"));
    G::Make_Startsettings();
    const struct {
        const char* name;
        // A reference, so the comparison reads the global itself and not a copy.
        const QString& value;
        QString expected;
    } cases[] = {
        {"CR", G::CR, QStringLiteral("\r")},
        {"AERR", G::AERR, QStringLiteral("ERROR\r")},
        {"AOK", G::AOK, QStringLiteral("OK\r")},
        {"BSL", G::BSL, QStringLiteral("\\")},
        {"DP", G::DP, QStringLiteral(":")},
        {"ERR", Communication::ERR, QStringLiteral("ERROR")},
        {"GMI", G::GMI, QStringLiteral("+CGMI")},
        {"GMM", G::GMM, QStringLiteral("+CGMM")},
        {"GMR", G::GMR, QStringLiteral("+CGMR")},
        {"GSN", G::GSN, QStringLiteral("+CGSN")},
        {"K", G::K, QStringLiteral(",")},
        {"KL", G::KL, QStringLiteral("[")},
        {"KR", G::KR, QStringLiteral("]")},
        {"LF", G::LF, QStringLiteral("\n")},
        {"OK", G::OK, QStringLiteral("OK")},
        {"PKT", G::PKT, QStringLiteral(" * ")},
        {"QM", G::QM, QStringLiteral("\"")},
        {"SBS", G::SBS, QStringLiteral("\\92")},
        {"SCR", G::SCR, QStringLiteral("\\13")},
        {"SK", G::SK, QStringLiteral(";")},
        {"SOK", G::SOK, QStringLiteral("\"OK\\13\\10\"")},
        {"SP", G::SP, QStringLiteral(" ")},
        {"SQM", G::SQM, QStringLiteral("\\34")},
        {"SDachM", DialupNetwork::SDachM, QStringLiteral("\\94")},
        {"AT_CR", G::AT_CR, QStringLiteral("\r")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
    // The codes are plain text, not control characters: two quotes, OK, \13 and \10 make 2 + 2 + 3
    // + 3 = 10 characters.
    EXPECT_EQ(G::SOK.size(), 10);
    EXPECT_EQ(G::Ordner_MacOS_System_Extensions, QStringLiteral("Disk:Library:"));
    EXPECT_EQ(G::Ordner_MacOS_Modem_Scripts, QStringLiteral("Disk:Library:Modem Scripts:"));
}

}  // namespace
