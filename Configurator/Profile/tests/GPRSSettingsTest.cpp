// The packet-data set-up on the program-wide state: the context definition and its pruned
// parameters, the QoS caps of 26202, the blocks of each device family and the script form.
#include "DialupNetwork.h"
#include "DialupNetworkGPRS.h"
#include "GSM_QA_PROFILE.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"

#include <gtest/gtest.h>

#include <memory>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

namespace G = GlobalsAndUtils;

// Each test starts with one complete set of packet-data values, changes a few and reads what the
// builder left in the shared state. Both records are created anew because Make_GPRSsettings
// follows their pointers untested.
class GPRSSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Sets the characters the builder joins its texts with, so it comes before any build.
        DialupNetwork::Make_Shortcuts();
        G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
        G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
        G::GDCONT_CID = QStringLiteral("1");
        G::GDCONT_PDP_Type = QStringLiteral("IP");
        G::GDCONT_APN = QStringLiteral("internet");
        G::GDCONT_PDP_ADDR = QStringLiteral("0.0.0.0");
        G::GDCONT_D_COMP = QStringLiteral("0");
        G::GDCONT_H_COMP = QStringLiteral("0");
    }
    void TearDown() override {
        // The state is shared by the whole process; left as it is, one test's operator or custom
        // settings would reach the next.
        G::reset();
        GlobalDBProperties::reset();
    }
    static QString script(const char* text) { return QString::fromLatin1(text).replace(QStringLiteral("|"), G::CR); }
};

TEST_F(GPRSSettingsTest, TheContextDefinitionIsAWriteLineOfItsPrunedParameters) {
    struct Case {
        const char* apn;
        const char* address;
        const char* dataCompression;
        const char* headerCompression;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"internet", "0.0.0.0", "0", "0", "write \"AT+CGDCONT=1,\\34IP\\34,\\34internet\\34,\\340.0.0.0\\34,0,0\\13\""},
        {"", "0.0.0.0", "0", "0", "write \"AT+CGDCONT=1,\\34IP\\34,\\34\\34,\\340.0.0.0\\34,0,0\\13\""},
        {"web", "", "0", "0", "write \"AT+CGDCONT=1,\\34IP\\34,\\34web\\34,0,0\\13\""},
        {"web", "\"\"", "", "", "write \"AT+CGDCONT=1,\\34IP\\34,\\34web\\34,\\34\\34\\13\""},
        {"web", "0.0.0.0", "", "1", "write \"AT+CGDCONT=1,\\34IP\\34,\\34web\\34,\\340.0.0.0\\34,1\\13\""},
    };
    // clang-format on
    for (const Case& c : cases) {
        G::GDCONT_APN = QString::fromLatin1(c.apn);
        G::GDCONT_PDP_ADDR = QString::fromLatin1(c.address);
        G::GDCONT_D_COMP = QString::fromLatin1(c.dataCompression);
        G::GDCONT_H_COMP = QString::fromLatin1(c.headerCompression);
        ASSERT_TRUE(DialupNetwork::Make_GPRSsettings()) << c.apn;
        EXPECT_EQ(G::GDCONT, QString::fromLatin1(c.line)) << c.apn << "/" << c.address;
    }
}

// One rule applies per part, with no second pass: ,\34""\34 becomes ,\34\34, although that same
// text given on its own is dropped entirely.
TEST_F(GPRSSettingsTest, PartsArePrunedByTheirFirstRule) {
    struct Case {
        const char* part;
        const char* result;
    };
    // clang-format off
    const Case cases[] = {
        {",", ""}, {",0", ",0"}, {",\\34\\34", ""}, {",\\34web\\34", ",\\34web\\34"}, {",\\34a,,b\\34", ","},
        {",\\34\"\"\\34", ",\\34\\34"}, {",\"\"", ","},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(DialupNetwork::F_SPK(QString::fromLatin1(c.part)), QString::fromLatin1(c.result)) << c.part;
}

// One name each with a quote, a comma, a backslash, a carriage return and a space is turned down.
// GDCONT still reading "before" shows that the check precedes the first write.
TEST_F(GPRSSettingsTest, AnUnsoundAccessPointNameStopsTheSetUp) {
    G::GDCONT = QStringLiteral("before");
    for (const char* apn : {"x\";+CFUN=0;\"", "a,b", "web\\", "web\r", "we b"}) {
        G::GDCONT_APN = QString::fromLatin1(apn);
        EXPECT_FALSE(DialupNetwork::Make_GPRSsettings()) << apn;
        EXPECT_EQ(G::GDCONT, QStringLiteral("before"));
    }
}

// VPN_CID needs both VPN and customSettingsActive: with VPN alone the id is 2, with both it is 3.
// Each build also copies the id into the two records.
TEST_F(GPRSSettingsTest, TheContextIdComesFromTheCustomSettingsOnlyWhileTheyAreInUse) {
    G::VPN = true;
    G::VPN_CID = QStringLiteral("3");
    G::GDCONT_CID = QStringLiteral("2");
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_TRUE(G::GDCONT.startsWith(QStringLiteral("write \"AT+CGDCONT=2,")));
    EXPECT_EQ(G::GQMIN->CID, 2);
    GlobalDBProperties::customSettingsActive = true;
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_TRUE(G::GDCONT.startsWith(QStringLiteral("write \"AT+CGDCONT=3,")));
    EXPECT_EQ(G::GQREQ->CID, 3);
    // A device without a context id of its own uses the first context.
    G::VPN = false;
    G::GDCONT_CID.clear();
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_TRUE(G::GDCONT.startsWith(QStringLiteral("write \"AT+CGDCONT=1,")));
    EXPECT_EQ(G::GQMIN->CID, 1);
}

// A peak of 9 is cut to 7 and a mean of 18 to 10, and the 1 in front is the context id that the
// build wrote into the record.
TEST_F(GPRSSettingsTest, Operator26202CapsTheClassesAndAsksForThemInFull) {
    G::strOPS_ID = QStringLiteral("26202");
    *G::GQREQ = {true, 3, 4, 3, 9, 18, 0, {}, {}};
    *G::GQMIN = {true, 1, 2, 3, 4, 5, 0, {}, {}};
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_EQ(G::GQREQ->strCMD, QStringLiteral("+CGQREQ=1,3,4,3,7,10"));
    for (int32_t v : {G::GQMIN->PRECE, G::GQMIN->DELAY, G::GQMIN->RELIA, G::GQMIN->PEAK, G::GQMIN->MEAN})
        EXPECT_EQ(v, 0);
    *G::GQREQ = {true, 2, 4, 5, 6, 11, 0, {}, {}};
    // Only values above a limit move: 2, 4, 5, 6, 11 become 2, 4, 3, 6, 10.
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_EQ(G::GQREQ->strCMD, QStringLiteral("+CGQREQ=1,2,4,3,6,10"));

    G::strOPS_ID = QStringLiteral("26201");
    *G::GQREQ = {true, 3, 4, 3, 9, 18, 0, {}, {}};
    // strCMD stays empty here because the starting device family is not one that carries QoS in
    // its init command; for those the builder fills it in.
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_EQ(G::GQREQ->PEAK, 9);
    EXPECT_TRUE(G::GQREQ->strCMD.isEmpty());
}

TEST_F(GPRSSettingsTest, OstranCardsGetTheQoSPairAndOneBlock) {
    for (int32_t family : {10, 20}) {
        G::ModemTyp = family;
        // The builder fills strCMD only when it is empty, so clearing it makes the second family
        // build its own text.
        G::GQREQ->strCMD.clear();
        ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
        EXPECT_EQ(G::AT_QOS, QStringLiteral("+CGQMIN=1;+CGQREQ=1"));
        EXPECT_EQ(G::AT_ADD_GPRS, script("@LABEL 121| matchclr| matchstr 1 23 \"OK\\13\\10\"| ") + G::GDCONT +
                                      script("| matchread 60|"));
        EXPECT_TRUE(G::GQREQ->strScriptCmd.isEmpty());
    }
}

// Unused QoS settings still give three linked blocks, 121 to 122 to 123 to 23, with a plain AT in
// the last two. "kept" survives because this branch leaves AT_QOS alone.
TEST_F(GPRSSettingsTest, OtherFamiliesGetThreeBlocksWithTheirQoSWriteLines) {
    G::ModemTyp = 1;
    G::GQREQ->bUsed = false;
    G::GQMIN->bUsed = false;
    G::AT_QOS = QStringLiteral("kept");
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    const QString at = QStringLiteral("write \"AT\\13\"");
    EXPECT_EQ(G::GQREQ->strScriptCmd, at);
    EXPECT_EQ(G::GQMIN->strScriptCmd, at);
    EXPECT_EQ(G::AT_ADD_GPRS,
              script("@LABEL 121| matchclr| matchstr 1 122 \"OK\\13\\10\"| ") + G::GDCONT +
                  script("| matchread 60|@LABEL 122| pause 10| matchclr| matchstr 1 123 \"OK\\13\\10\"| ") + at +
                  script("| matchread 30|@LABEL 123| matchclr| matchstr 1 23 \"OK\\13\\10\"| ") + at +
                  script("| matchread 30|"));
    EXPECT_EQ(G::AT_QOS, QStringLiteral("kept"));

    G::GQREQ->bUsed = true;
    G::GQMIN->bUsed = true;
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_EQ(G::GQREQ->strScriptCmd, QStringLiteral("write \"AT+CGQREQ=1\\13\""));
    EXPECT_EQ(G::GQMIN->strScriptCmd, QStringLiteral("write \"AT+CGQMIN=1\\13\""));
    G::GQREQ->strCMD = QStringLiteral("+CGQREQ=1,3,4,3,7,10");
    // A text already present goes into the script line whole, with AT put in front.
    ASSERT_TRUE(DialupNetwork::Make_GPRSsettings());
    EXPECT_EQ(G::GQREQ->strScriptCmd, QStringLiteral("write \"AT+CGQREQ=1,3,4,3,7,10\\13\""));
}

TEST_F(GPRSSettingsTest, TheScriptFormEscapesBackslashesAndDropsLineEnds) {
    // The backslash turns into \92, its character code in decimal, while the plain quotes stay and
    // both line-end characters go.
    EXPECT_EQ(DialupNetwork::F_SCP_ForSKL(QStringLiteral("AT\\Q3\"x\"\r\n")), QStringLiteral("AT\\92Q3\"x\""));
    EXPECT_EQ(DialupNetwork::F_SCP_ForSKL(QString()), QString());
}

}  // namespace
