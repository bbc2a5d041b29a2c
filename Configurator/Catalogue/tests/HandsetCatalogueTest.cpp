// The phone makers' tables: one table of cases per procedure, taken from the device list's
// edge cases (order of rows, families, tails, computed names, QoS off, port conditions and
// the endings). Each case runs the procedure on a device's identity and checks the whole
// parameter set and device model: every member the row does not write keeps its entry value.
#include "CatalogueFixture.h"
#include "GSM_QA_PROFILE.h"
#include "ProbeModemCatalogue.h"

#include <algorithm>
#include <initializer_list>

namespace {

using namespace cataloguetest;

// One device and what its run should give. The members after expected have defaults and are filled
// by position, so a case that sets a late one must spell out those before it: a case for IrDA
// first writes a firmware, a null brand and an interface kind. A new member belongs at the end, or
// the existing cases would shift their values into the wrong places.
struct Case {
    const char* model;
    Outcome outcome;
    Expected expected;  // what the procedure writes; nothing when it does not recognise the device
    const char* firmware = "";
    // Null rather than an empty text marks the default, so a case can still ask for an empty
    // brand.
    const char* brand = nullptr;  // the table's brand when null
    int interfaceKind = 0;
    bool irda = false;
    const char* port0 = "";
};

class HandsetCatalogueTest : public CatalogueFixture {
  protected:
    // Runs the procedure once per case on a fresh device. It comes as a plain function pointer, so
    // one loop serves each maker. The text in what names model, firmware, interface kind, IrDA and
    // port, since several cases share a model and differ in just one of these.
    void runCases(Outcome (*procedure)(), const char* brand, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            startProbe(std::make_shared<klPhone>());
            identity(c.brand ? c.brand : brand, c.model, c.firmware);
            // These three are assigned for every case, defaults included; otherwise the IrDA flag
            // or the port text of one case could still hold in the next.
            GlobalsAndUtils::SchnittstellenGeraet = c.interfaceKind;
            GlobalsAndUtils::IrDA = c.irda;
            GlobalsAndUtils::Port[0] = QString::fromUtf8(c.port0);
            const std::string what = std::string(c.model) + " / " + c.firmware + " / kind " +
                                     std::to_string(c.interfaceKind) + (c.irda ? " / IrDA / " : " / ") + c.port0;
            // Taken after the identity and the port settings and before the call: what changes
            // from here on is the procedure's own doing, and expectWhole can hold each member that
            // the case does not name to this value.
            const auto entry = snapshot();
            // The responder serves the whole test and keeps its messages, so each case counts from
            // the number reached so far.
            const qsizetype messages = responder.Messages().size();
            EXPECT_EQ(procedure(), c.outcome) << what;
            // For an outcome other than R the case's own list is set aside and an empty one is
            // used: a procedure that gives up must leave no trace, not even of the maker's
            // defaults that come before the rows.
            expectWhole(entry, c.outcome == R ? c.expected : Expected{}, what);
            // The one message belongs to U alone. R and N are both silent, so a case that mixes up
            // N and U fails here as well as on the outcome.
            EXPECT_EQ(responder.Messages().size() - messages, c.outcome == U ? 1 : 0) << what;
        }
    }
};

// The expected values without those of the members named: the row does not write them.
Expected without(Expected expected, std::initializer_list<const char*> members) {
    // Works on the copy it was given. Leaving a name out does not drop a check: expectWhole then
    // wants the member to keep its entry value, so a row that gives it another value fails.
    std::erase_if(expected, [&](const auto& m) {
        return std::any_of(members.begin(), members.end(),
                           [&](const char* name) { return std::string(name) == m.first; });
    });
    return expected;
}

// Five figures, the last of them MEAN: 1 in GQMIN and 10 in GQREQ. QosOffMarksBothRecordsUnused
// reads that 10 from the record itself.
const Expected kStandardQos{{"GQMIN", "2,4,3,9,1"}, {"GQREQ", "2,4,3,9,10"}};
// The dial string names the context id, so CID 1 goes with *99***1#. A case that moves GDCONT_CID
// has to move GDIAL with it, as the one with CID 5 and *99***5# does further down.
const Expected kStandardPdp{{"GDCONT_CID", "1"},       {"GDIAL", "*99***1#"},
                            {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", "0.0.0.0"},
                            {"GDCONT_D_COMP", "0"},    {"GDCONT_H_COMP", "0"}};
// Context 1 again, but with the short dial string *99#, which names no context, so this set and
// kStandardPdp are not interchangeable. motorola9 and motorola3G build on it.
const Expected kPacketData = join(Expected{{"GDIAL", "*99#"},
                                           {"GDCONT_CID", "1"},
                                           {"GDCONT_PDP_Type", "IP"},
                                           {"GDCONT_PDP_ADDR", "0.0.0.0"},
                                           {"GDCONT_D_COMP", "0"},
                                           {"GDCONT_H_COMP", "0"}},
                                  kStandardQos);
const Expected kLines{{"XOn", "true"}, {"CTS", "true"}, {"DTR", "true"}};
// Joined on top of a set that still holds GQMIN and GQREQ: the classes are expected as written and
// the records as unused. It takes nothing out of kStandardQos.
const Expected kQosOff{{"QosUsed", "false"}};

// Siemens: the family values, then the name test's.
// clang-format off
const Expected kSiemensFamily = join(
    Expected{{"ModemInitString", "E0V1&C1&D2"}, {"ModemTyp", "5"}, {"Modem_Baud", "57600"}, {"COPS", "true"},
             {"Force_OPS_Num", "true"}, {"GSM_Typ", "GPRS&HSCSD"}, {"MGF", "0"}, {"index_list", "0;1;4;10;17"},
             {"GDCONT_CID", "1"}, {"GDIAL", "*99***1#"}, {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", ""},
             {"GDCONT_D_COMP", ""}, {"GDCONT_H_COMP", ""}, {"Modem_found", "1"}},
    kLines, kStandardQos);
// clang-format on
Expected siemens(const char* name, const Expected& further = {}) {
    // In a join the later set wins where both name a member, so further comes last. For "S55" the
    // family's DTR true is replaced by false, while XOn and CTS stay true.
    return join(kSiemensFamily, Expected{{"Modem_Name", name}}, further);
}
// clang-format off
const Expected kSiemensHscsd{{"ModemInitString", "E0V1&D2&C1S0=0"}, {"ModemTyp", "3"}, {"Modem_Baud", "57600"},
                             {"COPS", "false"}, {"GSM_Typ", "HSCSD"}, {"MGF", "0"},
                             {"index_list", "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16"}, {"Modem_found", "1"}};
const Expected kSiemensU = join(
    Expected{{"ModemInitString", "E0"}, {"ModemTyp", "11"}, {"Modem_Baud", "460800"}, {"CPIN", "false"},
             {"COPS", "false"}, {"GSM_Typ", "GPRS&UMTS"}, {"MGF", "0"}, {"index_list", "0;10;17"},
             {"Modem_found", "1"}},
    kLines, kStandardPdp, kStandardQos);
// clang-format on

TEST_F(HandsetCatalogueTest, Siemens) {
    // The family with three values replaced and no name. The model "EF51" is expected to end with
    // just this set, so its Modem_Name keeps the entry value; "EF81" and "EF91" add theirs.
    const Expected ef =
        join(kSiemensFamily, Expected{{"Modem_Baud", "460800"}, {"GSM_Typ", "GPRS&UMTS"}, {"index_list", "0;10;17"}});
    // Shared by "CX65" and "SX1". COPS replaces the family's true, while CPIN and CSQ are
    // additions, since the family set names neither.
    const Expected silent{{"CPIN", "false"}, {"CSQ", "false"}, {"COPS", "false"}};
    // "SL45i" is refused, yet "SL45 C81" gets in by C81, a fragment that the bar does not cover.
    // "175" and "X65" take names that do not contain their own fragment. For the U models the name
    // is what follows MODEL=, in either case of letters and with control characters taken out: A,
    // tab, B, return gives "AB". Without MODEL= the whole model text "U10" becomes the name and
    // gets no prefix.
    runCases(
        &ProbeModem::GetSiemensModem, "SIEMENS",
        {
            {"s40", R,
             join(kSiemensHscsd, Expected{{"Modem_Name", "Siemens S40"}, {"CSQ", "false"}, {"CPIN", "false"}})},
            {"S42", R, join(kSiemensHscsd, Expected{{"Modem_Name", "Siemens S42"}})},
            // "SL4" bars the first eight fragments of the gate only.
            {"SL45i", U, {}},
            {"SL45 C81", R, siemens("BenQ-Siemens C81", {{"GSM_Typ", "GPRS&EDGE"}})},
            {"S45", R, siemens("Siemens S45 ")},
            {"S55", R, siemens("Siemens S55", {{"DTR", "false"}})},
            {"SK65", R, siemens("Siemens SK65", {{"ModemTyp", "21"}})},
            {"CX65", R, siemens("Siemens CX65", silent)},
            {"SX1", R, siemens("Siemens SX1", silent)},
            {"SXG75", R, siemens("Siemens SXG75", {{"GSM_Typ", "GPRS&EDGE&UMTS"}})},
            {"175", R,
             siemens("Quorvia pathstride box mini", {{"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"}, {"Modem_Baud", "460800"}})},
            {"X65", R, siemens("Siemens xx")},
            {"183", R, siemens("BenQ-Siemens S81", {{"GSM_Typ", "GPRS&UMTS"}}), "M6250D-VM"},
            {"EF81", R, join(ef, Expected{{"Modem_Name", "BenQ-Siemens EF81"}})},
            {"EF91", R, join(ef, Expected{{"Modem_Name", "BenQ-Siemens EF91"}})},
            {"EF51", R, ef},
            {"U15 MODEL=ABC", R, join(kSiemensU, Expected{{"Modem_Name", "Siemens ABC"}})},
            {"U15 model=A\tB\r", R, join(kSiemensU, Expected{{"Modem_Name", "Siemens AB"}})},
            {"U10", R, join(kSiemensU, Expected{{"Modem_Name", "U10"}})},
            {"", U, {}},
        });
}

// Every name test of the family row that the cases above leave out.
TEST_F(HandsetCatalogueTest, SiemensEveryNameTest) {
    const Expected edge{{"GSM_Typ", "GPRS&EDGE"}};
    const Expected gprs{{"GSM_Typ", "GPRS"}};
    // Each model is a bare fragment, so nothing else in the text can carry it into its row. The
    // name is not always the fragment: "S6V" is expected as S65 and "SK6R" as SK65, the latter
    // with ModemTyp 21 in place of 5. "CX75" keeps the family's COPS true, unlike "CX65" in the
    // test before, so the two cannot share one set of values.
    runCases(&ProbeModem::GetSiemensModem, "SIEMENS",
             {
                 {"ME45", R, siemens("Siemens ME45")},
                 {"MT50", R, siemens("Siemens MT50")},
                 {"C45", R, siemens("Siemens C45")},
                 {"M50", R, siemens("Siemens M50")},
                 {"C55", R, siemens("Siemens C55")},
                 {"SL55", R, siemens("Siemens SL55")},
                 {"SL56", R, siemens("Siemens SL56")},
                 {"C56", R, siemens("Siemens C56")},
                 {"M56", R, siemens("Siemens M56")},
                 {"A55", R, siemens("Siemens A55")},
                 {"M55", R, siemens("Siemens M55")},
                 {"S46", R, siemens("Siemens S46")},
                 {"MC60", R, siemens("Siemens MC60")},
                 {"C60", R, siemens("Siemens C60")},
                 {"M65", R, siemens("Siemens M65")},
                 {"S65", R, siemens("Siemens S65")},
                 {"S6V", R, siemens("Siemens S65")},
                 {"SK6R", R, siemens("Siemens SK65", {{"ModemTyp", "21"}})},
                 {"CX75", R, siemens("Siemens CX75")},
                 {"M75", R, siemens("Siemens M75")},
                 {"SL75", R, siemens("Siemens SL75", edge)},
                 {"S75", R, siemens("Siemens S75", edge)},
                 {"S68", R, siemens("BenQ-Siemens S68", gprs)},
                 {"EL71", R, siemens("BenQ-Siemens EL71", gprs)},
                 {"S81", R, siemens("BenQ-Siemens S81", {{"GSM_Typ", "GPRS&UMTS"}})},
             });
}

// Nokia: a row's columns and the common values.
const Expected kNokiaCommon = join(Expected{{"ModemInitString", "E0V1&C1&D2"},
                                            {"CSQ", "true"},
                                            {"CPIN", "true"},
                                            {"COPS", "true"},
                                            {"MGF", "1"},
                                            {"Modem_found", "1"}},
                                   kStandardPdp, kStandardQos);
// The list cannot be derived from GSM_Typ: "6682" and "6133" both have GPRS&EDGE, yet the first is
// expected with this list and the second with 0;10;17. It has to be given for each row or family.
constexpr const char* kHscsdModes = "0;1;2;3;4;5;6;7;8;9;10;17";
// The five texts are the columns in which the rows differ: name, ModemTyp, Modem_Baud, GSM_Typ and
// index_list. They share one type, so the compiler cannot notice a mixed-up order; a swap shows
// only as a failed comparison.
Expected nokia(const char* name, const char* family, const char* baud, const char* bearers, const char* modes,
               const Expected& further = {}) {
    return join(kNokiaCommon,
                Expected{{"Modem_Name", name},
                         {"ModemTyp", family},
                         {"Modem_Baud", baud},
                         {"GSM_Typ", bearers},
                         {"index_list", modes}},
                further);
}
// Starting point for family B and for many single rows. A case replaces just the columns it names:
// "6120 classic" raises the speed from 57600 to 460800 and adds bearers, but keeps ModemTyp 2 and
// the long index_list.
Expected nokia2(const char* name, const Expected& further = {}) {
    return nokia(name, "2", "57600", "GPRS&HSCSD", kHscsdModes, further);
}
// QoS off is not part of this set, since it comes with the members: "6085x" enters the family,
// fits no member, and is expected with no name and with QoS left on. The cases with a name add
// kQosOff themselves.
Expected familyA(const char* name, const Expected& further = {}) {
    return nokia(name, "19", "230400", "GPRS&HSCSD&EDGE", kHscsdModes, further);
}
// Here QoS off belongs to the whole family, in contrast to familyA. It is joined before further,
// so that a case can add to it, as those with 3600 for mModemMaxHSDPASpeed do.
Expected familyC(const char* name, const char* bearers, const char* modes, const Expected& further = {}) {
    return nokia(name, "19", "460800", bearers, modes, join(kQosOff, further));
}

TEST_F(HandsetCatalogueTest, Nokia) {
    const Expected edge10{{"edge_class", "10"}};
    // clang-format off
    const Expected hscsd{{"ModemInitString", "E0V1&C1&D2"}, {"ModemTyp", "2"}, {"Modem_Baud", "38400"},
                         {"GSM_Typ", "HSCSD"}, {"index_list", "0;1;2;3;4;5;6;7;8;9;10"}, {"COPS", "true"},
                         {"Modem_found", "1"}};
    // hscsd has no context or QoS values, so those members must stay as they were; MGF is missing
    // too because each case gives its own. Interface kind 5 turns "6210" into the SoftRadius name
    // with MGF 0, while kind 4 gives the plain name with MGF 1. "N95 8GB" is expected as N95 and
    // "N00" as N95 8GB: the names follow the table, not the model text. "5500" is taken with RM-86
    // in the firmware and refused with RM-87.
    runCases(&ProbeModem::GetNokiaModem, "NOKIA", {
        {"NOKIA CARD PHONE", R,
         join(hscsd, Expected{{"Modem_Name", "Nokia Card Phone 2"}, {"ModemTyp", "1"}, {"ModemInitString", "E0V1&D2&C1"},
                              {"MGF", "1"}, {"DeviceId", "600"}})},
        {"Nokia Card", U, {}},
        {"Nokia 6210", R, join(hscsd, Expected{{"Modem_Name", "SoftRadius-Nokia 6210"}, {"MGF", "0"}}), "", nullptr, 5},
        {"Nokia 6210", R, join(hscsd, Expected{{"Modem_Name", "Nokia 6210"}, {"MGF", "1"}}), "", nullptr, 4},
        {"Nokia Communicator", R,
         join(hscsd, Expected{{"Modem_Name", "Nokia Communicator"}, {"ModemTyp", "1"}, {"Modem_Baud", "57600"},
                              {"CSQ", "true"}, {"CPIN", "false"}, {"COPS", "false"}, {"MGF", "1"}})},
        {"Nokia 8390", R, nokia("Nokia 8390", "2", "57600", "GPRS", "0;1;4;10;17")},
        {"Nokia 6670", R, nokia("Nokia 6670", "2", "57600", "GPRS", "0;1;4;10;17", kQosOff)},
        {"Nokia 3010", R, nokia2("Nokia 30")},
        // Row 12 comes before the family whose gate lists "6260".
        {"Nokia 6260", R, nokia2("Nokia 6260")},
        {"Nokia 6021", R, familyA("Nokia 6021", kQosOff)},
        {"Nokia 5140i", R, familyA("Nokia 5140i", kQosOff)},
        {"Nokia 6234", R, familyA("Nokia 6234", kQosOff)},
        {"Nokia 8600", R, familyA("Nokia 8600 Luna", join(kQosOff, edge10))},
        {"6085x", R, familyA(kNot)},
        {"Nokia 6610", R, nokia2("Nokia 6610")},
        {"Nokia 6610i", R, nokia2("Nokia 6610i")},
        {"Nokia 7250i", R, nokia2("Nokia 7250i")},
        {"Nokia 7250", R, nokia2("Nokia 7250")},
        {"Nokia 6120 classic", R,
         nokia2("Nokia 6120 classic", join(Expected{{"Modem_Baud", "460800"},
                                                    {"GSM_Typ", "GPRS&HSCSD&EDGE&UMTS&HSDPA"}}, kQosOff))},
        {"Nokia 6290", R,
         nokia2("Nokia 6290", join(Expected{{"Modem_Baud", "460800"}, {"GSM_Typ", "GPRS&EDGE&UMTS"},
                                            {"edge_class", "32"}}, kQosOff))},
        {"Nokia 6103", R,
         nokia2("Nokia 6103", join(Expected{{"Modem_Baud", "230400"}, {"GSM_Typ", "GPRS&HSCSD&EDGE"}}, edge10))},
        {"Nokia 6650", R, nokia2("Nokia 6650", kQosOff)},
        {"Nokia 7610", R, nokia("Nokia 7610", "19", "57600", "GPRS&HSCSD", kHscsdModes, kQosOff)},
        {"Nokia N95 8GB", R,
         familyC("Nokia N95", "GPRS&EDGE&UMTS&HSDPA", kHscsdModes, {{"mModemMaxHSDPASpeed", "3600"}})},
        {"Nokia N00", R,
         familyC("Nokia N95 8GB", "GPRS&EDGE&UMTS&HSDPA", kHscsdModes, {{"mModemMaxHSDPASpeed", "3600"}})},
        {"Nokia 6131", R, familyC("Nokia 6131", "GPRS&EDGE", "0;10;17", {{"DeviceId", "5058"}})},
        {"Nokia E63", R, familyC("Nokia 7600", "GPRS&UMTS&HSCSD", kHscsdModes)},
        {"Nokia 6680", R, familyC("Nokia 6680", "GPRS&EDGE&UMTS&HSCSD", kHscsdModes)},
        // A first-stage name gives way to a second-stage one.
        {"Nokia E60 E61", R, familyC("Nokia E60", "GPRS&EDGE&UMTS", "0;10;17")},
        {"Nokia N-Gage", R, nokia2("Nokia N-Gage")},
        {"Nokia N-Gage QD", R, nokia2("Nokia N-Gage QD")},
        {"Nokia 8800 Sirocco", R,
         nokia("Nokia 8800 Sirocco Edition", "2", "230400", "GPRS&HSCSD&EDGE", kHscsdModes, kQosOff)},
        {"Nokia 8801", R, nokia("Nokia 8801", "2", "230400", "GPRS&HSCSD&EDGE", kHscsdModes, kQosOff)},
        {"Nokia 5500", R, nokia("Nokia 5500", "2", "230400", "GPRS&EDGE", "0;10;17", kQosOff), "V 03.10 RM-86"},
        {"Nokia 5500", U, {}, "V 03.10 RM-87"},
    });
    // clang-format on
}

// Every row and name test that the cases above leave out, each with the values the device
// list gives it.
TEST_F(HandsetCatalogueTest, NokiaEveryRowAndNameTest) {
    const Expected edge10{{"edge_class", "10"}};
    // For rows that differ from nokia2 in speed and bearers. The parts that are joined to it,
    // kQosOff and edge10, name other members, so their order does not matter.
    auto b = [](const char* baud, const char* bearers) { return Expected{{"Modem_Baud", baud}, {"GSM_Typ", bearers}}; };
    // familyA with QoS off, the form expected once a member names the model. The last four cases
    // of the family add class 10 through further.
    auto aQosOff = [&](const char* name, const Expected& further = {}) {
        return familyA(name, join(kQosOff, further));
    };
    auto c1 = [](const char* name, const char* bearers, const Expected& further = {}) {
        return familyC(name, bearers, kHscsdModes, further);
    };
    // Second stage, where index_list shrinks to 0;10;17. The two helpers differ in that list
    // alone, so a model moved to the other stage would fail on it even if its name and bearers
    // were right.
    auto c2 = [](const char* name, const char* bearers) { return familyC(name, bearers, "0;10;17"); };
    // clang-format off
    runCases(&ProbeModem::GetNokiaModem, "NOKIA", {
        {"Nokia 8310", R, nokia2("Nokia 8310")},
        {"Nokia 6310", R, nokia2("Nokia 6310")},
        {"Nokia 6310i", R, nokia2("Nokia 6310i")},
        {"Nokia 6510", R, nokia2("Nokia 6510")},
        {"Nokia 7650", R, nokia2("Nokia 7650")},
        {"Nokia 7500", R, nokia2("Nokia 7500")},
        {"Nokia 8910", R, nokia2("Nokia 8910")},
        {"Nokia 8910i", R, nokia2("Nokia 8910i")},
        // Family A.
        {"Nokia 6230i", R, aQosOff("Nokia 6230i")},
        {"Nokia 6822", R, aQosOff("Nokia 6822")},
        {"Nokia 3230", R, aQosOff("Nokia 3230")},
        {"Nokia 3250", R, aQosOff("Nokia 3250")},
        {"Nokia 3110", R, aQosOff("Nokia 3110")},
        {"Nokia 3111", R, aQosOff("Nokia 3111")},
        {"Nokia 6230", R, aQosOff("Nokia 6230")},
        {"Nokia 9300i", R, aQosOff("Nokia 9300i")},
        {"Nokia 9300", R, aQosOff("Nokia 9300")},
        {"Nokia 5140", R, aQosOff("Nokia 5140")},
        {"Nokia 6085", R, aQosOff("Nokia 6085", edge10)},
        {"Nokia 6125", R, aQosOff("Nokia 6125", edge10)},
        {"Nokia 7373", R, aQosOff("Nokia 7373", edge10)},
        {"Nokia 6111", R, aQosOff("Nokia 6111", edge10)},
        // Family B.
        {"Nokia 5100", R, nokia2("Nokia 5100")},
        {"Nokia 5200", R, nokia2("Nokia 5200", join(b("460800", "GPRS&EDGE"), edge10))},
        {"Nokia 5300", R, nokia2("Nokia 5300", join(b("460800", "GPRS&EDGE"), edge10))},
        {"Nokia 5700", R, nokia2("Nokia 5700", join(b("460800", "GPRS&HSCSD&UMTS"), kQosOff))},
        {"Nokia 5610", R, nokia2("Nokia 5610 XpressMusic", join(b("460800", "GPRS&HSCSD&EDGE&UMTS"), kQosOff))},
        {"Nokia 5310", R, nokia2("Nokia 5310 XpressMusic", join(b("460800", "GPRS&HSCSD&EDGE&UMTS"), kQosOff))},
        {"Nokia 6110", R, nokia2("Nokia 6110 Navigator", join(Expected{{"GSM_Typ", "GPRS&HSCSD&UMTS"}}, kQosOff))},
        {"Nokia 6267", R, nokia2("Nokia 6267", join(Expected{{"GSM_Typ", "GPRS&EDGE&UMTS"}}, kQosOff))},
        {"Nokia 6220", R, nokia2("Nokia 6220")},
        {"Nokia 6280", R, nokia2("Nokia 6280", join(b("460800", "GPRS&HSCSD&UMTS"), kQosOff))},
        {"Nokia 6500s", R, nokia2("Nokia 6500 slide", join(b("460800", "GPRS&HSCSD&EDGE&UMTS"), kQosOff))},
        {"Nokia 6800", R, nokia2("Nokia 6800")},
        {"Nokia 6810", R, nokia2("Nokia 6810")},
        {"Nokia 6820", R, nokia2("Nokia 6820", kQosOff)},
        {"Nokia 7200", R, nokia2("Nokia 7200")},
        {"Nokia 7210", R, nokia2("Nokia 7210")},
        {"Nokia 7270", R, nokia2("Nokia 7270")},
        {"Nokia 7380", R, nokia2("Nokia 7380")},
        {"Nokia 7390", R, nokia2("Nokia 7390", b("460800", "GPRS&EDGE&UMTS"))},
        {"Nokia 7900", R, nokia2("Nokia 7900 Prism", b("460800", "GPRS&EDGE&UMTS"))},
        {"Nokia 7280", R, nokia2("Nokia 7280", b("230400", "GPRS&HSCSD&EDGE"))},
        {"Nokia 7370", R, nokia2("Nokia 7370", join(b("230400", "GPRS&HSCSD&EDGE"), edge10))},
        {"Nokia 6170", R, nokia2("Nokia 6170", join(b("230400", "GPRS&HSCSD&EDGE"), edge10))},
        {"Nokia 6151", R, nokia2("Nokia 6151", join(b("460800", "GPRS&HSCSD&UMTS"), kQosOff))},
        {"Nokia 6288", R, nokia2("Nokia 6288", join(b("460800", "GPRS&EDGE&UMTS"), kQosOff, edge10))},
        {"Nokia 6300", R, nokia2("Nokia 6300", join(b("460800", "GPRS&EDGE"), kQosOff, edge10))},
        // The single rows after family B.
        {"Nokia 6100", R, nokia2("Nokia 6100")},
        {"Nokia 3650", R, nokia2("Nokia 3650")},
        {"Nokia 3660", R, nokia2("Nokia 3660")},
        {"Nokia 6600", R, nokia2("Nokia 6600")},
        // Family C, first stage.
        {"Nokia 6630", R, c1("Nokia 6630", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia 6681", R, c1("Nokia 6681", "GPRS&EDGE&HSCSD")},
        {"Nokia 6682", R, c1("Nokia 6682", "GPRS&EDGE")},
        {"Nokia 6233", R, c1("Nokia 6233", "GPRS&EDGE&UMTS")},
        {"Nokia 7710", R, c1("Nokia 7710", "GPRS&EDGE&HSCSD")},
        {"Nokia N76", R, c1("Nokia N76", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia N70", R, c1("Nokia N70", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia E70", R, c1("Nokia E70", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia E50", R, c1("Nokia E50", "GPRS&EDGE&HSCSD")},
        {"Nokia N80", R, c1("Nokia N80", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia N81", R, c1("Nokia N81", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia N90", R, c1("Nokia N90", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia N91", R, c1("Nokia N91", "GPRS&EDGE&UMTS")},
        {"Nokia N93i", R, c1("Nokia N93i", "GPRS&EDGE&UMTS")},
        {"Nokia N93", R, c1("Nokia N93", "GPRS&EDGE&UMTS")},
        {"Nokia E90", R, c1("Nokia E90", "GPRS&EDGE&UMTS&HSDPA", {{"mModemMaxHSDPASpeed", "3600"}})},
        {"Nokia E61i", R, c1("Nokia E61i", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia E61", R, c1("Nokia E61", "GPRS&EDGE&UMTS&HSCSD")},
        {"Nokia E62", R, c1("Nokia E62", "GPRS&EDGE")},
        // Family C, second stage.
        {"Nokia E65", R, c2("Nokia E65", "GPRS&EDGE&UMTS")},
        {"Nokia N71", R, c2("Nokia N71", "GPRS&EDGE&UMTS")},
        {"Nokia N73", R, c2("Nokia N73", "GPRS&EDGE&UMTS")},
        {"Nokia 6133", R, c2("Nokia 6133", "GPRS&EDGE")},
        // The rows after family C.
        {"Nokia 6620", R, nokia("Nokia 6620", "2", "230400", "GPRS&HSCSD&EDGE", kHscsdModes, kQosOff)},
        {"Nokia 6102", R, nokia("Nokia 6102i", "2", "460800", "GPRS&EDGE", kHscsdModes)},
        {"Nokia 9500", R, nokia("Nokia 9500", "2", "460800", "GPRS&HSCSD&EDGE", kHscsdModes)},
        {"Nokia 8800", R, nokia("Nokia 8800", "2", "230400", "GPRS&HSCSD&EDGE", kHscsdModes, kQosOff)},
    });
    // clang-format on
}

// Motorola: the early V-series phones share everything but name, speed, flags and bearers.
Expected motorola9(const char* name, const Expected& further = {}) {
    // clang-format off
    return join(Expected{{"Modem_Name", name}, {"ModemInitString", "E0V1"}, {"ModemTyp", "9"},
                         {"Modem_Baud", "57600"}, {"CPIN", "false"}, {"COPS", "false"}, {"GSM_Typ", "GPRS"},
                         {"MGF", "0"}, {"index_list", "0;10;17"}, {"Modem_found", "1"}},
                // clang-format on
                kLines, kPacketData, further);
}
// CPIN and COPS are absent, unlike in motorola9, where both are false. Each 3G case therefore has
// to state them, by pinOps or by two entries of its own, or it would claim that the row leaves
// them alone.
Expected motorola3G(const char* name, const Expected& further = {}) {
    return join(Expected{{"Modem_Name", name},
                         {"ModemInitString", "E0"},
                         {"ModemTyp", "11"},
                         {"GSM_Typ", "GPRS&UMTS"},
                         {"Modem_Baud", "460800"},
                         {"MGF", "0"},
                         {"index_list", "0;10;17"},
                         {"Modem_found", "1"}},
                kLines, kPacketData, further);
}

TEST_F(HandsetCatalogueTest, Motorola) {
    // Laid over motorola9 this turns CPIN and COPS from false to true, as for "V360"; over
    // motorola3G it supplies them, since that set names neither.
    const Expected pinOps{{"CPIN", "true"}, {"Force_OPS_Num", "true"}, {"COPS", "true"}};
    // The CDMA and TDMA phones get no packet data.
    auto xDMA = [](const char* name, const char* bearers) {
        // The packet data is taken out first and the rest joined afterwards. The eight members
        // named here must keep their entry values, and then three are set: the bearers, index_list
        // cut from 0;10;17 to 0, and the xDMA flag. Apart from the name, "V60c" and "V60t" differ
        // in the bearers alone.
        return join(without(motorola9(name), {"GDIAL", "GDCONT_CID", "GDCONT_PDP_Type", "GDCONT_PDP_ADDR",
                                              "GDCONT_D_COMP", "GDCONT_H_COMP", "GQMIN", "GQREQ"}),
                    Expected{{"GSM_Typ", bearers}, {"index_list", "0"}, {"xDMA", "true"}});
    };
    const Expected edge230400{{"Modem_Baud", "230400"}, {"GSM_Typ", "GPRS&EDGE"}};
    // clang-format off
    const Expected lSeries = join(without(motorola9("Motorola L Series / TP260"), {"CPIN"}),
                                  Expected{{"ModemInitString", "E0V1&C1&D2S95=47"}, {"ModemTyp", "4"},
                                           {"CTS", "false"}});
    // Where a text fits several tests, the earlier one wins: "V70 80" is V70 and not V80, "T720
    // V300" stays with T720/i and "C350 450" with C350. "Z6 MODEL=" gives "Motorola " with its
    // trailing space, as nothing follows the equals sign. The IrDA cases expect 38400 as the
    // speed, and the USB port text goes with CTS and DTR false. "V60" ends in N because the family
    // takes it and none of its members does, while "365" without its E ends in U.
    runCases(&ProbeModem::GetMotorolaModem, "MOTOROLA", {
        {"l series", R, join(lSeries, Expected{{"Modem_Baud", "38400"}}), "", nullptr, 0, true},
        {"L SERIES", R, lSeries},
        {"TP 280", R, motorola9("Motorola TP 280", {{"CTS", "false"}, {"DTR", "false"}}), "", nullptr, 0, false,
         "usb;cdc_acm;HUAWEIMobile-Modem;1"},
        {"TP 280i", R, motorola9("Motorola TP 280i", {{"Modem_Baud", "38400"}}), "", nullptr, 0, true, "serial"},
        // Row 2 before row 4: a "280" with a "V" is a TP 280.
        {"V280", R, motorola9("Motorola TP 280")},
        {"V 66", R, motorola9("Motorola v66")},
        {"V80", R, without(motorola9("Motorola V80"), {"CPIN", "COPS"})},
        {"V70 80", R, without(motorola9("Motorola V70"), {"CPIN", "COPS"})},
        {"V270", R, without(motorola9("Motorola V70"), {"CPIN", "COPS"})},
        {"V60i", R, motorola9("Motorola V60i")},
        {"V60c", R, xDMA("Motorola V60c", "CDMA")},
        {"V60t", R, xDMA("Motorola V60t", "TDMA")},
        {"V60G", R, motorola9("Motorola V60G")},
        // The V60 family without a member writes nothing and shows nothing.
        {"V60", N, {}},
        {"T720 V300", R, motorola9("Motorola T720/i")},
        {"V300", R, motorola9("Motorola V300")},
        {"T725E", R, motorola9("Motorola T725E", edge230400)},
        {"270c", R, xDMA("Motorola 270c", "CDMA")},
        {"MODEL=Z6", R, motorola3G("Motorola Z6", {{"CPIN", "false"}, {"COPS", "false"}})},
        {"model=L9", R, motorola3G("Motorola L9", {{"CPIN", "false"}, {"COPS", "false"}})},
        {"Z6 MODEL=", R, motorola3G("Motorola ", {{"CPIN", "false"}, {"COPS", "false"}})},
        {"MOTO 1050", R, motorola3G("MOTO 1050", join(pinOps, Expected{{"CSQ", "true"}}))},
        {"MODEL=PEBL U6", R, motorola3G("Motorola PEBL U6", pinOps)},
        {"razrv3xx", R,
         motorola3G("Motorola MOTORAZR V3xx", join(pinOps, Expected{{"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"},
                                                                   {"CIMI", "true"}}))},
        {"MODEL=K3", R,
         motorola3G("Motorola MOTOKRZR K3", join(pinOps, Expected{{"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"},
                                                                 {"CIMI", "true"}, {"mModemMaxHSDPASpeed", "3600"}}))},
        {"RAZRV3x", R, motorola3G("Motorola RAZR V3x", join(pinOps, Expected{{"DeviceId", "5030"}}))},
        {"V8 Z8", R,
         motorola3G("Motorola MOTORAZR V8", {{"CPIN", "false"}, {"Force_OPS_Num", "true"}, {"COPS", "false"},
                                             {"CSQ", "true"}, {"GSM_Typ", "GPRS&EDGE"}, {"edge_class", "12"},
                                             {"CIMI", "true"}})},
        {"MODEL=Z8", R,
         motorola3G("Motorola MOTORIZR Z8", {{"CPIN", "false"}, {"Force_OPS_Num", "true"}, {"COPS", "false"},
                                             {"OPS_Manually", "true"}, {"CSQ", "true"}, {"GSM_Typ", "GPRS&EDGE"},
                                             {"edge_class", "12"}, {"CIMI", "true"}})},
        {"SLVR L9 MODEL=L9", R,
         motorola3G("Motorola MOTOSLVR L9", join(pinOps, Expected{{"CSQ", "true"}, {"GSM_Typ", "GPRS&EDGE"},
                                                                 {"edge_class", "10"}, {"CIMI", "true"}}))},
        {"C350 450", R, motorola9("Motorola C350")},
        {"c650", R, motorola9("Motorola C650")},
        {"V360", R, motorola9("Motorola V360", join(edge230400, pinOps))},
        {"V550", R, motorola9("Motorola V550")},
        {"E550", R, motorola9("Motorola E550")},
        // Into the V family through "L6" and to 11d without "V" or "E": no name.
        {"L6 550", R, motorola9(kNot)},
        {"E5 190", R, motorola9("Motorola Vxxx")},
        {"A780", R, motorola9("Motorola A780", join(edge230400, Expected{{"CPIN", "true"}, {"COPS", "false"},
                                                                        {"CSQ", "true"}}))},
        {"E365", R, motorola9("Motorola E365")},
        {"365", U, {}},
        {"G20", R, motorola9("Motorola G20")},
        {"250-000 I", R, motorola9("Telit MG10")},
        {"250-000", U, {}},
        {"", U, {}},
    });
    // clang-format on
}

// Every member of the 3G, C and V families and every single row that the cases above leave
// out, each with the values the device list gives it.
TEST_F(HandsetCatalogueTest, MotorolaEveryFamilyMember) {
    // Names in the cases below come from the table: "V600" is expected as Y120 and "E5 180" as
    // V180. "A920" gets its bare model text with no maker's prefix, and it states CPIN and COPS
    // itself instead of using these flags.
    const Expected pinOps{{"CPIN", "true"}, {"Force_OPS_Num", "true"}, {"COPS", "true"}};
    const Expected edge{{"Modem_Baud", "230400"}, {"GSM_Typ", "GPRS&EDGE"}};
    // clang-format off
    runCases(&ProbeModem::GetMotorolaModem, "MOTOROLA", {
        {"RAZRV6", R, motorola3G("Motorola RAZR MAXX V6", join(pinOps, Expected{{"GSM_Typ", "GPRS&UMTS&HSDPA"},
                                                                                {"CIMI", "true"}}))},
        {"MODEL=Z3", R,
         motorola3G("Motorola MOTORIZR Z3", join(pinOps, Expected{{"CSQ", "true"}, {"GSM_Typ", "GPRS&EDGE"},
                                                                 {"edge_class", "12"}, {"CIMI", "true"}}))},
        {"KRZR K1", R,
         motorola3G("Motorola KRZR K1", join(pinOps, Expected{{"CSQ", "true"}, {"GSM_Typ", "GPRS&EDGE"},
                                                             {"CIMI", "true"}}))},
        {"A920", R, motorola3G("A920", {{"CPIN", "false"}, {"COPS", "false"}})},
        {"C450", R, motorola9("Motorola C450")},
        {"V400", R, motorola9("Motorola V400")},
        {"V500", R, motorola9("Motorola V500")},
        {"V525", R, motorola9("Motorola V525")},
        {"V545", R, motorola9("Motorola V545")},
        {"V535", R, motorola9("Motorola V535")},
        {"V600", R, motorola9("Motorola Y120")},
        {"V620", R, motorola9("Motorola V620")},
        {"L6", R, motorola9("Motorola L6", pinOps)},
        {"L7", R, motorola9("Motorola SLVR L7", join(edge, pinOps))},
        {"V3", R, motorola9("Motorola V3")},
        {"E5 180", R, motorola9("Motorola V180")},
        {"V551", R, motorola9("Motorola V551", edge)},
        {"V557", R, motorola9("Motorola V557", edge)},
        {"V635", R, motorola9("Motorola V635", edge)},
        {"V547", R, motorola9("Motorola V547", edge)},
        {"E1", R, motorola9("Motorola E1 iTunes", join(edge, pinOps))},
        {"E398", R, motorola9("Motorola E398")},
    });
    // clang-format on
}

// Samsung: the maker defaults, then the Samsung defaults and a row's columns.
const Expected kSamsungMaker{
    {"ModemInitString", "E1V1&C1&D2"}, {"ModemTyp", "8"},           {"MGF", "0"},           {"index_list", "0;10;17"},
    {"Force_OPS_Num", "true"},         {"Modem_found", "1"},        {"GDCONT_CID", "3"},    {"GDIAL", "*99***3#"},
    {"GDCONT_PDP_Type", "IP"},         {"GDCONT_PDP_ADDR", "\"\""}, {"GDCONT_D_COMP", "0"}, {"GDCONT_H_COMP", "0"},
    {"GQMIN", "3,4,5,9,19"},           {"GQREQ", "3,4,5,9,19"}};
// The joins follow the order in which the values take effect: maker defaults, then COPS, CSQ and
// the line flags, then the name and the row's columns. The case with model "183" and a brand of
// its own uses kSamsungMaker plus a name, so on that path the second group must keep its entry
// values. CPIN, speed and bearers are in neither group and have to come from the row.
Expected samsung(const char* name, const Expected& further = {}) {
    return join(kSamsungMaker, Expected{{"COPS", "false"}, {"CSQ", "true"}}, kLines, Expected{{"Modem_Name", name}},
                further);
}

// "129" shows the order inside the family: with "Z140 Z500" in the firmware Z500 wins, and with no
// firmware text the name is Z105/Z110V. "SGH-D730 master" moves the context from 3 to 5, so the
// dial string becomes *99***5#. "SGH-X999" still ends in R, with the defaults but without a name.
TEST_F(HandsetCatalogueTest, Samsung) {
    const Expected family{{"GSM_Typ", "GPRS&UMTS"}, {"Modem_Baud", "460800"}, {"CPIN", "false"}};
    const Expected noCsq{{"DeviceId", "5153"}, {"Modem_Baud", "460800"}, {"CPIN", "false"}};
    // clang-format off
    runCases(&ProbeModem::GetSamsungModem, "SAMSUNG", {
        {"183", R, join(kSamsungMaker, Expected{{"Modem_Name", "3G Device"}}), "", "Qualcomm"},
        {"129", R, samsung("Samsung SGH-Z500", family), "Z140 Z500"},
        {"129", R, samsung("Samsung SGH-Z105/Z110V", family)},
        // The family gate comes before the single-model rows.
        {"183 SGH-F480", R, samsung("Samsung SGH-ZM60/V", family), "ZM60"},
        {"SGH-D600E", R, samsung("Samsung SGH-D600E", {{"Modem_Baud", "230400"}, {"GSM_Typ", "GPRS&EDGE"},
                                                       {"CPIN", "true"}})},
        {"sgh-z400", R, samsung("Samsung SGH-Z400", {{"DeviceId", "5153"}, {"GSM_Typ", "GPRS&EDGE"},
                                                    {"CPIN", "false"}})},
        {"SGH-P310", R, samsung("Samsung SGH-P310", join(noCsq, Expected{{"GSM_Typ", "GPRS&EDGE"}, {"CSQ", "false"},
                                                                         {"COPS", "true"}, {"edge_class", "10"}}))},
        {"SGH-D730 master", R,
         samsung("Samsung SGH-D730", {{"Modem_Baud", "230400"}, {"GSM_Typ", "GPRS&EDGE"}, {"CPIN", "false"},
                                      {"CSQ", "false"}, {"COPS", "false"}, {"GDCONT_PDP_ADDR", ",,"},
                                      {"GDCONT_CID", "5"}, {"GDIAL", "*99***5#"}})},
        {"SGH-F500", R,
         samsung("Samsung SGH-F500", {{"DeviceId", "5000"}, {"Modem_Baud", "460800"},
                                      {"GSM_Typ", "GPRS&EDGE&UMTS&HSDPA"}, {"CPIN", "true"}, {"CSQ", "true"},
                                      {"COPS", "true"}, {"mModemMaxHSDPASpeed", "1800"}})},
        {"SGH-Z107", R, samsung("Samsung SGH-Z107")},
        {"SGH-X999", R, samsung(kNot)},
    });
    // clang-format on
}

// A single-model row's columns as the device list gives them: device id (of its key), speed,
// bearers, CPIN, CSQ, COPS; kNot where the row writes nothing.
Expected samsungRow(const char* name, const char* deviceId, const char* baud, const char* bearers, const char* cpin,
                    const char* csq, const char* cops, const Expected& further = {}) {
    // A kNot lets the value that samsung() put there stand: "SGH-Z107" is given with six of them
    // here and as plain samsung() in the test above, for the same identity. Passing "false" says
    // something else, namely that the row writes the value. A case that only repeats a default
    // should therefore still say which of the two it means.
    return samsung(name, join(Expected{{"DeviceId", deviceId},
                                       {"Modem_Baud", baud},
                                       {"GSM_Typ", bearers},
                                       {"CPIN", cpin},
                                       {"CSQ", csq},
                                       {"COPS", cops}},
                              further));
}

// The family cases separate gate and name: "SGH-129" and "SGH-183" in the model lead into the
// family, and Z500, Z140 or ZM60 in the firmware picks the name. The firmware "other" falls
// through to Z105/Z110V, so an unknown text gets that name and is not refused.
TEST_F(HandsetCatalogueTest, SamsungEveryRow) {
    // A row names a device key, and the check is on the number behind it, so a key that comes to
    // stand for another device shows up here as a wrong DeviceId.
    constexpr const char* noCsq = "5153";
    constexpr const char* generic = "5000";
    // The five rows that take this, P310 to E250, agree in each column and differ in the name
    // alone.
    const Expected edge10{{"edge_class", "10"}};
    const Expected family{{"GSM_Typ", "GPRS&UMTS"}, {"Modem_Baud", "460800"}, {"CPIN", "false"}};
    // clang-format off
    runCases(&ProbeModem::GetSamsungModem, "SAMSUNG", {
        {"SGH-129", R, samsung("Samsung SGH-Z500", family), "Z500"},
        {"SGH-129", R, samsung("Samsung SGH-Z140/V", family), "Z140"},
        {"SGH-183", R, samsung("Samsung SGH-ZM60/V", family), "ZM60"},
        {"SGH-183", R, samsung("Samsung SGH-Z105/Z110V", family), "other"},
        {"SGH-Z107", R, samsungRow("Samsung SGH-Z107", kNot, kNot, kNot, kNot, kNot, kNot)},
        {"SGH-J600", R, samsungRow("Samsung SGH-J600", kNot, kNot, kNot, "false", "false", "true")},
        {"SGH-Z130", R, samsungRow("Samsung SGH-Z130", kNot, kNot, kNot, kNot, kNot, kNot)},
        {"SGH-Z150", R, samsungRow("Samsung SGH-Z150", noCsq, "460800", "GPRS&UMTS", "false", kNot, kNot)},
        {"SGH-L760", R, samsungRow("Samsung SGH-L760", noCsq, "460800", "GPRS&EDGE&UMTS", "false", kNot, kNot)},
        {"SGH-E590", R, samsungRow("Samsung SGH-E590", noCsq, "460800", "GPRS&EDGE", "false", kNot, "false")},
        {"SGH-P310", R, samsungRow("Samsung SGH-P310", noCsq, "460800", "GPRS&EDGE", "false", "false", "true", edge10)},
        {"SGH-X830", R, samsungRow("Samsung SGH-X830", noCsq, "460800", "GPRS&EDGE", "false", "false", "true", edge10)},
        {"SGH-U600", R, samsungRow("Samsung SGH-U600", noCsq, "460800", "GPRS&EDGE", "false", "false", "true", edge10)},
        {"SGH-E900", R, samsungRow("Samsung SGH-E900", noCsq, "460800", "GPRS&EDGE", "false", "false", "true", edge10)},
        {"SGH-E250", R, samsungRow("Samsung SGH-E250", noCsq, "460800", "GPRS&EDGE", "false", "false", "true", edge10)},
        {"SGH-D900", R, samsungRow("Samsung SGH-D900", noCsq, "460800", "GPRS&EDGE", "false", kNot, kNot)},
        {"SGH-Z400", R, samsungRow("Samsung SGH-Z400", noCsq, kNot, "GPRS&EDGE", "false", kNot, kNot)},
        {"SGH-ZV10", R, samsungRow("Samsung SGH-ZV10", kNot, "460800", "GPRS&UMTS", "false", kNot, "true")},
        {"SGH-Z320i", R, samsungRow("Samsung SGH-Z320i", kNot, "460800", "GPRS&UMTS", "true", kNot, "true")},
        {"SGH-Z560", R, samsungRow("Samsung SGH-Z560", kNot, "460800", "GPRS&UMTS&HSDPA", "true", kNot, "true")},
        {"SGH-A707", R, samsungRow("Samsung SGH-A707", kNot, "460800", "GPRS&UMTS", "true", kNot, "true")},
        {"SGH-ZV50", R, samsungRow("Samsung SGH-ZV50", kNot, "460800", "GPRS&UMTS&HSDPA", "true", kNot, "true")},
        {"SGH-U700", R, samsungRow("Samsung SGH-U700", kNot, "460800", "GPRS&EDGE&UMTS&HSDPA", "true", kNot, "true",
                                   {{"mModemMaxHSDPASpeed", "3600"}})},
        {"SGH-D600", R, samsungRow("Samsung SGH-D600", kNot, "230400", "GPRS&EDGE", "true", kNot, kNot)},
        {"SGH-D600E", R, samsungRow("Samsung SGH-D600E", kNot, "230400", "GPRS&EDGE", "true", kNot, kNot)},
        {"SGH-D800", R, samsungRow("Samsung SGH-D800", kNot, "230400", "GPRS&EDGE", "false", "false", "true")},
        {"SGH-F300", R, samsungRow("Samsung SGH-F300", kNot, "460800", "GPRS&EDGE", "false", "false", "true")},
        {"SGH-X700", R, samsungRow("Samsung SGH-X700", kNot, "460800", "GPRS&EDGE", "true", "true", "false")},
        {"Master", R, samsungRow("Samsung SGH-D730", kNot, "230400", "GPRS&EDGE", "false", "false", "false",
                                 {{"GDCONT_PDP_ADDR", ",,"}, {"GDCONT_CID", "5"}, {"GDIAL", "*99***5#"}})},
        {"SGH-F500", R, samsungRow("Samsung SGH-F500", generic, "460800", "GPRS&EDGE&UMTS&HSDPA", "true", "true", "true",
                                   {{"mModemMaxHSDPASpeed", "1800"}})},
        {"SGH-F480", R, samsungRow("Samsung SGH-F480", generic, "460800", "GPRS&EDGE&UMTS&HSDPA", "true", "true", "true",
                                   {{"mModemMaxHSDPASpeed", "7200"}})},
    });
    // clang-format on
}

// cops and forceOps are separate arguments because they go to two members, though each case below
// gives both the same value. Context 2 is fixed here, and with it the dial string *99***2#. csq
// stands between cops and the bearers, so the three flags are not next to each other when a case
// is added.
Expected lg(const char* name, const char* cops, const char* csq, const char* bearers, const char* forceOps) {
    // clang-format off
    return join(Expected{{"Modem_Name", name}, {"ModemInitString", "E1V1&C1&D2"}, {"ModemTyp", "28"},
                         {"CPIN", "false"}, {"COPS", cops}, {"CSQ", csq}, {"GSM_Typ", bearers},
                         {"Modem_Baud", "460800"}, {"MGF", "0"}, {"index_list", "0;10;17"},
                         {"Force_OPS_Num", forceOps}, {"Modem_found", "1"}, {"GDCONT_CID", "2"},
                         {"GDIAL", "*99***2#"}, {"GDCONT_PDP_Type", "IP"}, {"GDCONT_PDP_ADDR", "\"\""},
                         {"GDCONT_D_COMP", "0"}, {"GDCONT_H_COMP", "0"}, {"GQMIN", "3,4,5,9,19"},
                         {"GQREQ", "3,4,5,9,19"}},
                // clang-format on
                kLines);
}

TEST_F(HandsetCatalogueTest, LG) {
    const Expected u8290 = lg("LG U8290", "false", "true", "GPRS&UMTS", "false");
    // "183 KG800 8110" names two other models and is still expected as U8290, so the test for 183
    // must come before theirs. In the same way "8120 8500" puts 8120 ahead of 8500. "U8130" ends
    // as "LG 3G Device" and "U8XXX" as "LG U8130": the expected name follows the table, not the
    // model text.
    runCases(&ProbeModem::GetLGModem, "LG ELECTRONICS",
             {
                 {"183 KG800 8110", R, u8290},
                 {"U8290 183", R, u8290, "", "QUALCOMM INCORPORATED"},
                 {"KG800", R, lg("LG KG800", "true", "true", "GPRS", "true")},
                 {"U8130", R, lg("LG 3G Device", "true", "false", "GPRS&UMTS", "true")},
                 {"U8XXX", R, lg("LG U8130", "true", "false", "GPRS&UMTS", "true")},
                 {"8120 8500", R, lg("LG U8120", "true", "false", "GPRS&UMTS", "true")},
                 {"U8110", R, lg("LG U8110", "true", "false", "GPRS&UMTS", "true")},
                 {"U8500", R, lg("LG U8500", "true", "false", "GPRS&UMTS", "true")},
             });
}

// Modem_found sits here with the context and QoS values, so a set built without packet() would
// have to add it. cid and dial are given separately because the dial string does not always name
// the context: "N616V" has context 1 with *99#.
Expected packet(const char* cid, const char* dial, const char* address, const char* min, const char* req) {
    // clang-format off
    return {{"Modem_found", "1"}, {"GDCONT_CID", cid}, {"GDIAL", dial}, {"GDCONT_PDP_Type", "IP"},
            {"GDCONT_PDP_ADDR", address}, {"GDCONT_D_COMP", "0"}, {"GDCONT_H_COMP", "0"}, {"GQMIN", min},
            {"GQREQ", req}};
    // clang-format on
}

// The five makers end differently when no name fits. "N900", "SENDO M550" and "GU1000" give N,
// which demands both an untouched set and no message, while "Fisio 311" and "GD87" end in R with
// the maker's values and no name.
TEST_F(HandsetCatalogueTest, SingleRowMakers) {
    // clang-format off
    const Expected philips = join(
        Expected{{"ModemInitString", "E0V1&C1&D2"}, {"ModemTyp", "12"}, {"Modem_Baud", "57600"}, {"XOn", "true"},
                 {"CTS", "true"}, {"DTR", "false"}, {"GSM_Typ", "GPRS"}, {"COPS", "true"}, {"CPIN", "false"},
                 {"Force_OPS_Num", "true"}, {"MGF", "1"}, {"index_list", "0;10;17"}},
        packet("1", "*99***1#", "0.0.0.0", "3,4,5,9,1", "3,4,5,9,31"));
    // "Fisio 820 825" fits both names and takes 820, which fixes the order of the two tests.
    // "Fisio 311" is compared with philips as it is, so Modem_Name must keep its entry value.
    runCases(&ProbeModem::GetPhilipsModem, "PHILIPS", {
        {"Fisio 825", R, join(philips, Expected{{"Modem_Name", "Philips Fisio 825"}})},
        {"Fisio 820 825", R, join(philips, Expected{{"Modem_Name", "Philips Fisio 820"}})},
        {"Fisio 311", R, philips},
    });
    const Expected panasonic = join(
        Expected{{"ModemInitString", "E0V1&C1&D2"}, {"ModemTyp", "6"}, {"Modem_Baud", "57600"}, {"XOn", "true"},
                 {"CTS", "true"}, {"DTR", "false"}, {"GSM_Typ", "GPRS&HSCSD"}, {"COPS", "true"}, {"CPIN", "false"},
                 {"Force_OPS_Num", "true"}, {"MGF", "0"}, {"index_list", "0;10;17"}},
        packet("3", "*99***3#", "\"\"", "2,4,3,5,1", "2,4,3,5,10"));
    // The same model twice, with IrDA as the one difference: XOn and CTS, true in the set, must
    // then be false. DTR is false either way.
    runCases(&ProbeModem::GetPanasonicModem, "PANASONIC", {
        {"X70", R, join(panasonic, Expected{{"Modem_Name", "Panasonic X70"}})},
        {"X70", R, join(panasonic, Expected{{"Modem_Name", "Panasonic X70"}, {"XOn", "false"}, {"CTS", "false"}}), "",
         nullptr, 0, true},
        {"GD87", R, panasonic},
    });
    // CTS is false while XOn and DTR are true, so kLines does not fit here and the flags are
    // listed one by one. Force_OPS_Num is not named, so the row must leave it alone.
    runCases(&ProbeModem::GetNECModem, "NEC", {
        {"N616V", R,
         join(Expected{{"Modem_Name", "NEC 616"}, {"ModemInitString", "E0V1&C1&D2"}, {"ModemTyp", "4"},
                       {"Modem_Baud", "460800"}, {"XOn", "true"}, {"CTS", "false"}, {"DTR", "true"},
                       {"GSM_Typ", "GPRS&UMTS"}, {"COPS", "false"}, {"CPIN", "false"}, {"CSQ", "false"},
                       {"MGF", "0"}, {"index_list", "0;10;17"}},
              packet("1", "*99#", "\"\"", "2,4,3,9,1", "2,4,3,9,10"))},
        {"N900", N, {}},
    });
    // XOn, CTS and DTR are missing from this set, which means that the row must leave them at
    // their entry values. The lower-case "sendo x" shows that the case of letters is ignored.
    runCases(&ProbeModem::GetSENDoModem, "SENDO", {
        {"sendo x", R,
         join(Expected{{"Modem_Name", "SENDO X"}, {"ModemInitString", "E0V1&C1&D2"}, {"ModemTyp", "3"},
                       {"Modem_Baud", "57600"}, {"GSM_Typ", "GPRS"}, {"COPS", "true"}, {"CPIN", "true"},
                       {"CSQ", "true"}, {"Force_OPS_Num", "true"}, {"MGF", "1"}, {"index_list", "0;10;17"}},
              packet("1", "*99***1#", "0.0.0.0", "2,4,3,9,1", "2,4,3,9,10"))},
        {"SENDO M550", N, {}},
    });
    // The values equal those of lg() with COPS, CSQ and Force_OPS_Num true and GPRS&UMTS as
    // bearers. They are spelled out because they belong to another table, and a change there must
    // not alter what is expected here.
    runCases(&ProbeModem::GetTelitModem, "QUALCOMM INCORPORATED", {
        {"GU1100", R,
         join(Expected{{"Modem_Name", "Telit GU1100"}, {"ModemInitString", "E1V1&C1&D2"}, {"ModemTyp", "28"},
                       {"Modem_Baud", "460800"}, {"GSM_Typ", "GPRS&UMTS"}, {"COPS", "true"}, {"CPIN", "false"},
                       {"CSQ", "true"}, {"Force_OPS_Num", "true"}, {"MGF", "0"}, {"index_list", "0;10;17"}},
              kLines, packet("2", "*99***2#", "\"\"", "3,4,5,9,19", "3,4,5,9,19"))},
        {"GU1000", N, {}},
    });
    // clang-format on
}

// QoS off reaches the records themselves: no command is built from either, while the
// classes are still written.
TEST_F(HandsetCatalogueTest, QosOffMarksBothRecordsUnused) {
    // The other tests check QoS off through the one entry QosUsed; here the two bUsed flags are
    // read one by one, so a procedure that clears just one of them fails.
    identity("NOKIA", "Nokia 6650");
    ASSERT_EQ(ProbeModem::GetNokiaModem(), R);
    EXPECT_FALSE(GlobalsAndUtils::GQMIN->bUsed);
    EXPECT_FALSE(GlobalsAndUtils::GQREQ->bUsed);
    // The 10 is the last figure of "2,4,3,9,10" in kStandardQos. It shows that switching QoS off
    // neither skips nor undoes the writing of the classes.
    EXPECT_EQ(GlobalsAndUtils::GQREQ->MEAN, 10);
    // A refused device leaves the records as they were.
    startProbe(std::make_shared<klPhone>());
    // "5500" with RM-86 is taken and gets QoS off; with RM-87 it is refused, and nothing of that
    // row may reach the records.
    identity("NOKIA", "Nokia 5500", "RM-87");
    ASSERT_EQ(ProbeModem::GetNokiaModem(), U);
    // Both flags were false after the first run, so this holds only if the fresh probe has set
    // them again and the refused run has not cleared them.
    EXPECT_TRUE(GlobalsAndUtils::GQMIN->bUsed && GlobalsAndUtils::GQREQ->bUsed);
}

}  // namespace
