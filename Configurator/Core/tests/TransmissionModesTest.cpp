/*
 * Checks how G::Config_Index_List turns the semicolon-separated index_list and the modem type into
 * the transmission modes on offer. Inputs and results are shared variables of G, so each case sets
 * both inputs, makes the call and then reads Param_Select.
 */
#include "CoreFixture.h"
#include "TestWindows.h"

namespace G = GlobalsAndUtils;

namespace {

class TransmissionModesTest : public coretest::WindowsFixture<CoreFixture> {
  protected:
    // The mode is the second field of an entry: "06;10;ISDN ..." gives "10".
    QStringList modesOf(const QStringList& select) {
        QStringList modes;
        for (const QString& e : select) modes.append(e.section(QLatin1Char(';'), 1, 1));
        return modes;
    }
};

TEST_F(TransmissionModesTest, ConfigIndexList) {
    // The order is not that of the index list: mode 04 comes out after 12. An empty list still
    // gives 00, whereas "18;19" gives nothing.
    struct Case {
        const char* indexList;
        int modemTyp;
        QStringList modes;
    } cases[] = {
        {"0;10;17", 5, {"00", "10", "17"}},
        {"0;10;17;", 5, {"00", "10", "17"}},
        {"1;2;3;4;11;12", 0, {"01", "02", "03", "11", "12", "04"}},
        {"", 0, {"00"}},
        {"10;0;17", 0, {"10"}},
        {"10;10;17", 0, {"10"}},
        {"18;19", 0, {}},
        {"17", 10, {"17"}},
    };
    for (const auto& c : cases) {
        G::index_list = QString::fromLatin1(c.indexList);
        G::ModemTyp = c.modemTyp;
        G::Config_Index_List();
        EXPECT_EQ(G::Param_Array.size(), 18);
        EXPECT_EQ(modesOf(G::Param_Select), c.modes) << c.indexList;
        EXPECT_EQ(G::Param_Select_Shadow, G::Param_Select);
    }
    G::index_list = QStringLiteral("0;10;17");
    G::ModemTyp = 5;
    G::Config_Index_List();
    const QStringList expected = {
        QStringLiteral("00;00;Analog Standard GSM (V.32) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up;"),
        QStringLiteral("06;10;ISDN Standard GSM (V.110) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up;"),
        QStringLiteral("17;17;GPRS \u2022 (4+2) max. 52.8 kbps Down / max. 26.4 kbps Up;")};
    EXPECT_EQ(G::Param_Select, expected);
    // Modem type 3 has its own GPRS entry, with 4+1 slots and decimal commas.
    G::ModemTyp = 3;
    G::Config_Index_List();
    EXPECT_EQ(G::Param_Select.last(),
              QStringLiteral("17;17;GPRS \u2022 (4+1) max. 52,8 kbps Down / max. 13,2 kbps Up;"));
}

}  // namespace
