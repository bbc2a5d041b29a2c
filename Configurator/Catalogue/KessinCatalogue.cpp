// Kessin handsets, PC cards and broadband modems, and the PalmOne, Handspring and Telular
// devices served with them.
#include "App.h"
#include "CatalogueTables.h"
#include "GlobalsAndUtils.h"
#include "PhoneKessinY124.h"
#include "ProbeModemCatalogue.h"
#include "ReceiveStrFilterKessin.h"

namespace Catalogue {

namespace {

using F = Field;

// clang-format off
constexpr const char* kNoCsqKey = "DEVICE_DEVICE_CELL_PHONE_NO_CSQ";
// Used well beyond the Y145: each row that installs cindModel writes this key, and so does each
// lateHandset row. A change here changes the device id of all of them.
constexpr const char* kY145Key = "DEVICE_KESSIN_Y145I";
constexpr const char* kHsdpa = "GPRS&EDGE&UMTS&HSDPA";

// A factory for NewModel: the table holds only its address, and it runs when the row's writes are
// applied. The new model is built from the source model, which is passed as const and is not
// changed.
std::shared_ptr<klPhone> cindModel(const klPhone& source) { return std::make_shared<PhoneKessinCIND_Device>(source); }
// The factory of the broadband rows 63 to 65. y124DeviceInit builds a separate, temporary object
// of the same class just to ask it for the init text.
std::shared_ptr<klPhone> y124Model(const klPhone& source) { return std::make_shared<PhoneKessinY124>(source); }

// The broadband modems take the init text of their own device model.
void y124DeviceInit(ModemParameterSet& set) { set.ModemInitString = PhoneKessinY124(*App::mPhone).getDeviceInit(); }

// Returns a block and not a single Write, so that Join can place it anywhere in a row. The text
// reaches Write through its const char* constructor; without that overload the pointer would
// convert to bool and the field would get a flag.
Writes name(const char* text) { return {{F::Modem_Name, text}}; }
// Looks for either text in MODEL, usually a number and a model name. The match ignores case and
// may lie anywhere in the text, so "y153" in row 21 also fits "Y153".
Test either(const char* a, const char* b) { return HasAny({QString::fromLatin1(a), QString::fromLatin1(b)}); }
// For rows without members: members, both tails and the ending keep their defaults, so a taken row
// accepts what was written. Families such as rows 3, 9 and 65 are written out in full because they
// need the further fields.
Row row(const char* id, Test test, Writes writes) { return {QString::fromLatin1(id), std::move(test), std::move(writes)}; }

// Bearers, speed and the modes 0, 10 and 17.
Writes speeds(const char* bearers, const char* baud) {
    // All three replace maker defaults, which are "GPRS&HSCSD", "57600" and "0;1;3;4;6;10;17". A
    // row that does not use this block, such as row 7, keeps those.
    return {{F::GSM_Typ, bearers}, {F::Modem_Baud, baud}, {F::index_list, "0;10;17"}};
}
// Wraps the key write as a block, because Join takes blocks and not single writes.
Writes key(const char* deviceKey) { return {DeviceKey(deviceKey)}; }
// Completes a context whose number, type and dial text come from the maker defaults. With context
// "9" set there, GDIAL is already "*99***9#", and nothing in this block changes it.
const Writes kQuotedContext{Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty), {F::GDCONT_D_COMP, "0"},
                            {F::GDCONT_H_COMP, "0"}};

// The Y107, Y112 and Y118: no flow control, DTR raised.
Writes wired(bool csq) {
    // Both flow control flags are written as false here, whatever the infrared test in the maker
    // defaults chose. In row 9 the block is the family's tail, so it follows the name from either
    // member and the two variants cannot drift apart.
    return Join(Writes{{F::Force_OPS_Num, true}, {F::XOn, false}, {F::CTS, false}, {F::DTR, true}, {F::CSQ, csq},
                       {F::COPS, true}},
                kQuotedContext);
}
// The PC cards: everything after their own first columns.
Writes cardValues(int32_t family, const char* modes, const char* init) {
    // The mode list is given as text and not as a mask. The init text replaces the maker default
    // "E0V1&C1&D2", and since ModemInitString is written as a whole, it has to repeat that part
    // after its own command.
    return {{F::ModemTyp, family}, {F::index_list, modes}, {F::OPS_Count_max, 10}, {F::ModemInitString, init},
            {F::Force_OPS_Num, true}};
}
// Shared by card, broadbandValues and row 57, so a change reaches all the PC cards and broadband
// modems. Roaming and cfun are written here because the maker defaults do not set them.
Writes cardLines() {
    return Join(Writes{{F::XOn, false}, {F::CTS, true}, {F::DTR, true}, {F::CSQ, true}, {F::COPS, true},
                       {F::Roaming, true}},
                kQuotedContext, Writes{{F::cfun, true}});
}
// The names come in as a block so that a row can choose between them. In row 60 a text with "Y174"
// first gets "Kessin Y127", and the If after it then replaces that with "Kessin Y174". modemId is
// empty by default, in which case Join adds nothing and mModemID keeps the value the set came
// with, as in rows 58 and 59. Rows 61 and 62 share one device key and are told apart by their ids,
// 1801 and 1802.
Writes card(Writes names, const char* deviceKey, Writes modemId = {}) {
    return Join(Writes{{F::Modem_Baud, "230400"}}, std::move(names), key(deviceKey),
                cardValues(DeviceFamily::KessinDataCard, "0;10;17", "+CMEE=0;E0V1&C1&D2"), Writes{{F::GSM_Typ, "GPRS&EDGE"}}, modemId,
                cardLines());
}
// The mask 0x1E0411 has bits 0, 4, 10 and 17 to 20 set. The init text is not a constant: the hook
// asks for it when the row is applied, and it dereferences App::mPhone, so a device model must
// exist by then. Row 65 uses this block as its tail, after the member has written its key and
// shown name.
Writes broadbandValues() {
    return Join(Writes{{F::mModemMaxHSDPASpeed, 3600}, {F::ModemTyp, DeviceFamily::KessinDataCard}, ConvertToList(0x1E0411),
                       {F::OPS_Count_max, 10}, Hook(y124DeviceInit), {F::Force_OPS_Num, true}, {F::GSM_Typ, kHsdpa},
                       {F::mModemID, 1803}},
                cardLines(), Writes{{F::CIMI, true}});
}
// NewModel must come before mModemPrettyName: the new model starts with an empty shown name, so a
// name written earlier would be lost with the replaced model. Modem_Name is the same for all
// broadband modems, and only the shown name tells them apart.
Writes broadband(const char* shownName, const char* deviceKey) {
    return Join(Writes{{F::Modem_Baud, "230400"}}, name("Kessin Mobile Broadband Modem"),
                Writes{NewModel(y124Model), {F::mModemPrettyName, shownName}}, key(deviceKey), broadbandValues());
}
// The 3G handsets of the late rows; the device key, where there is one, after CSQ.
Writes handset3G(const char* bearers, bool csq, const char* deviceKey = nullptr) {
    // Unlike lateHandset, this block sets the line speed and the flow control itself, so the
    // result does not depend on whether the port is infrared.
    Writes writes{{F::ModemTyp, DeviceFamily::Kessin3G}, {F::index_list, "0;10;17"}, {F::Force_OPS_Num, true}, {F::GSM_Typ, bearers},
                  {F::Modem_Baud, "460800"}, {F::XOn, false}, {F::CTS, true}, {F::DTR, true}, {F::CSQ, csq}};
    // With no key given, DeviceId is left alone, as in rows 66 and 67. Row 71 also passes none,
    // but writes its key before this block. The test is needed because DeviceKey would otherwise
    // make a text from a null pointer.
    if (deviceKey) writes.push_back(DeviceKey(deviceKey));
    return Join(writes, Writes{{F::COPS, true}}, kQuotedContext);
}
// Writes neither Modem_Baud nor XOn, CTS and DTR, so the maker defaults stay: "57600", flow
// control by the infrared test, and DTR false.
Writes lateHandset(const char* bearers, bool hsdpaSpeed) {
    Writes writes{{F::ModemTyp, DeviceFamily::Kessin3G}, {F::index_list, "0;10;17"}, {F::GSM_Typ, bearers}, {F::CSQ, true},
                  DeviceKey(kY145Key)};
    // Only row 79 asks for this. Row 80 has the same bearers but leaves the speed field as it was
    // in the set.
    if (hsdpaSpeed) writes.push_back({F::mModemMaxHSDPASpeed, 3600});
    writes.push_back({F::COPS, true});
    return writes;
}

// The table is built on the first call and kept for the rest of the program. The first row that
// holds wins, so order is part of the data. Row 36 also looks at FIRMWARE: a device whose firmware
// names the Y160 but whose model text says "Y145" takes row 36 and never reaches row 39, while one
// whose model text says "Y141" has already been taken by row 33. Inside a family the member with
// Always() must stay last: with 9b ahead of 9a, a "Y118i" would be named "Kessin Y118".
const Procedure& kessin() {
    // Shared by rows 10, 11 and 12. It must be defined before the table, which copies it while
    // being built. It differs from speeds("GPRS&UMTS", "460800") by the extra mode 18 and the
    // device key.
    static const Writes umts460Modes18{{F::GSM_Typ, "GPRS&UMTS"}, {F::Modem_Baud, "460800"},
                                       {F::index_list, "0;10;17;18"}, DeviceKey(kNoCsqKey)};
    // The maker defaults are written before any test, so a row lists only what differs. Row 1
    // gives just a name and keeps "57600", "GPRS&HSCSD" and the dial text "*99***9#"; row 5 lowers
    // the speed to "9600" and clears CSQ and COPS. A changed default therefore reaches each row
    // that does not write that field itself. GDCONT_CID has to stay ahead of GDIAL, which is
    // computed from it at the write. OnIrDA is stored as a function and asked on each run, so the
    // port of the moment decides.
    static const Procedure procedure{
        QStringLiteral("Kessin"),
        {{F::ModemInitString, "E0V1&C1&D2"}, {F::ModemTyp, DeviceFamily::KessinPhone}, {F::MGF, "0"}, {F::index_list, "0;1;3;4;6;10;17"},
         {F::Force_OPS_Num, true}, {F::Modem_Baud, "57600"},
         If(Check(OnIrDA), {{F::XOn, false}, {F::CTS, false}}, {{F::XOn, true}, {F::CTS, true}}), {F::DTR, false},
         {F::GSM_Typ, "GPRS&HSCSD"}, {F::COPS, true}, {F::Modem_found, 1}, {F::GDCONT_CID, "9"},
         Compute(F::GDIAL, Derived::DialFromCid), {F::GDCONT_PDP_Type, "IP"},
         Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty), {F::GDCONT_D_COMP, "0"}, {F::GDCONT_H_COMP, "0"},
         Qos(F::GQMIN, {2, 4, 3, 5, 1}), Qos(F::GQREQ, {2, 4, 3, 5, 10})},
        {
            row("1", Has("Y101m"), name("Kessin Y101m")),
            row("2", Has("Y102m"), name("Kessin Y102m")),
            {"3", Has("Y103"), {}, {row("3a", Has("X17"), name("Kessin Y103i")), row("3b", Always(), name("Kessin Y103"))}},
            row("4", Has("Y148 "), name("Kessin Y148")),
            row("5", Has("Y106"), Join(name("Kessin Y106"), Writes{{F::Modem_Baud, "9600"}, {F::CSQ, false},
                                                                   {F::COPS, false}})),
            row("6", Has("Y108"),
                Join(name("Kessin Y108"),
                     Writes{If(Check(OnIrDA), {{F::Modem_Baud, "57600"}}, {{F::Modem_Baud, "9600"}})})),
            row("7", Has("Y109"), name("Kessin Y109")),
            row("8", Has("Y112"), Join(name("Kessin Y112"), wired(false))),
            {"9", Has("Y118"), {},
             {row("9a", Has("Y118i"), name("Kessin Y118i")), row("9b", Always(), name("Kessin Y118"))},
             wired(true)},
            row("10", either("Y140", "4870251"), Join(name("Kessin Y140/i"), umts460Modes18)),
            row("11", Has("Y149"), Join(name("Kessin Y149i"), umts460Modes18)),
            row("12", Has("Y150i"), Join(name("Kessin Y150i"), umts460Modes18)),
            row("13", either("4870105", "Y129"), name("Kessin Y129")),
            row("14", either("4870184", "Y111"), name("Kessin Y111")),
            row("15", either("4870112", "Y116"), name("Kessin Y116")),
            row("16", either("4870124", "Y115"), name("Kessin Y115/i")),
            row("17", either("4870130", "Y117"), name("Kessin Y117/i")),
            row("18", either("4870136", "Y119"), name("Kessin Y119/i")),
            row("19", either("4870317", "Y151"),
                Join(name("Kessin Y151/i"), speeds(kHsdpa, "460800"), Writes{NewModel(cindModel)}, key(kY145Key))),
            row("20", Has("Y152"), name("Kessin Y152/i")),
            row("21", either("y153", "4870209"), Join(name("Kessin Y153/i"), speeds("GPRS&EDGE", "460800"))),
            row("22", Has("Y136"), Join(name("Kessin Y136i"), speeds("GPRS&EDGE", "460800"))),
            row("23", Has("Y154"), Join(name("Kessin Y154i"), speeds("GPRS&EDGE", "460800"))),
            row("24", either("Y113", "4870118"), name("Kessin Y113")),
            row("25", Has("Y138"), Join(name("Kessin Y138i"), Writes{{F::GSM_Typ, "GPRS&UMTS"}}, key(kNoCsqKey))),
            row("26", Has("Y155"),
                Join(Writes{{F::CSQ, false}}, name("Kessin Y155i"), Writes{{F::GSM_Typ, "GPRS&UMTS"}}, key(kNoCsqKey))),
            row("27", Has("Y156"),
                Join(name("Kessin Y156i"), Writes{{F::GSM_Typ, "GPRS&UMTS"}, {F::CSQ, true}, NewModel(cindModel)},
                     key(kY145Key))),
            row("28", Has("Y157"),
                Join(name("Kessin Y157i"), Writes{{F::GSM_Typ, "GPRS&UMTS"}, {F::CSQ, true}, NewModel(cindModel)},
                     key(kY145Key))),
            row("29", either("Y158", "4870148"), Join(name("Kessin Y158/i"), speeds("GPRS&EDGE", "230400"))),
            row("30", either("4870142", "Y159"), Join(name("Kessin Y159i"), speeds("GPRS&EDGE", "230400"))),
            row("31", either("Y132", "4870233"),
                Join(name("Kessin Y132/i"), speeds("GPRS&EDGE", "230400"), key(kNoCsqKey))),
            row("32", either("Y142", "4870299"),
                Join(name("Kessin Y142i"), speeds("GPRS&UMTS", "460800"), key(kNoCsqKey))),
            row("33", either("Y141", "4870305"),
                Join(name("Kessin Y141i"), speeds("GPRS&UMTS", "460800"), key(kNoCsqKey))),
            row("34", either("Y139", "4870281"),
                Join(name("Kessin Y139i"), speeds("GPRS&UMTS", "460800"), key(kNoCsqKey))),
            row("35", either("Y135", "4870263"),
                Join(Writes{{F::CIMI, true}}, name("Kessin Y135i"), speeds("GPRS&UMTS", "460800"), key(kNoCsqKey))),
            // The firmware names the Y160 also where the model text does not.
            row("36", Any({AnyOf(Source::FIRMWARE, {"Y160"}), Has("Y160")}),
                Join(name("Kessin Y160i"), speeds("GPRS&EDGE&UMTS", "460800"), key(kNoCsqKey))),
            row("37", either("4870311", "Y161"),
                Join(name("Kessin Y161i"), speeds(kHsdpa, "460800"), Writes{NewModel(cindModel)}, key(kY145Key))),
            row("38", either("4870287", "Y131"),
                Join(name("Kessin Y131i"), speeds("GPRS&UMTS", "460800"), Writes{{F::CSQ, true}, NewModel(cindModel)},
                     key(kY145Key))),
            row("39", Has("Y145"),
                Join(Writes{NewModel(cindModel)}, name("Kessin Y145i"), speeds(kHsdpa, "460800"),
                     Writes{{F::CSQ, true}}, key(kY145Key))),
            row("40", Has("Y162"),
                Join(name("Kessin Y162i"), speeds("GPRS&EDGE&UMTS", "460800"), Writes{{F::CSQ, false}},
                     key(kNoCsqKey), Writes{{F::edge_class, 10}})),
            row("41", either("4870221", "Y163"),
                Join(name("Kessin Y163i"), speeds("GPRS&EDGE", "230400"), key(kNoCsqKey))),
            row("42", either("4870178", "Kessin Y164"),
                Join(name("Kessin Y164i"), speeds("GPRS&EDGE", "230400"), key(kNoCsqKey))),
            row("43", either("4870227", "Y165"),
                Join(name("Kessin Y165i"), speeds("GPRS&EDGE", "230400"), key(kNoCsqKey))),
            row("44", either("4870160", "Y166"), Join(name("Kessin Y166i"), speeds("GPRS&EDGE", "230400"))),
            row("45", Has("Y167"), Join(name("Kessin Y167i"), speeds("GPRS&EDGE", "460800"), key(kNoCsqKey))),
            row("46", either("4870154", "Y137"), Join(name("Kessin Y137i"), speeds("GPRS", "57600"), key(kNoCsqKey))),
            row("47", Has("Y168"), Join(name("Kessin Y168/i"), speeds("GPRS&EDGE", "460800"), key(kNoCsqKey))),
            row("48", either("4870196", "Y169"), Join(name("Kessin Y169/a"), speeds("GPRS&EDGE", "230400"))),
            row("49", either("Y170", "4870203"), Join(name("Kessin Y170/i"), speeds("GPRS&EDGE", "230400"))),
            row("50", either("Y171", "4870190"), Join(name("Kessin Y171"), speeds("GPRS", "230400"))),
            row("51", either("Y172", "4870166"), Join(name("Kessin Y172/i"), speeds("GPRS", "230400"))),
            row("52", Has("Y173M"), name("Kessin Y173m")),
            row("53", Has("SX5e"),
                Join(name("Telular SX5e"), Writes{{F::Modem_Baud, "115200"}, {F::ModemInitString, "E0V1&C1&D2"},
                                                  {F::GSM_Typ, "GPRS"}})),
            row("54", Has("Y110"),
                Join(name("Kessin Y110"),
                     Writes{If(Check(OnIrDA), {{F::Modem_Baud, "57600"}}, {{F::Modem_Baud, "9600"}})})),
            row("55", Has("Y107"), Join(name("Kessin Y107"), wired(false))),
            row("56", either("ENZO", "TREO 650"),
                Join(name("PalmOne Treo 650"), Writes{{F::ModemTyp, DeviceFamily::KessinDataCard}, {F::GSM_Typ, "GPRS"}, {F::index_list, "0;10;17"},
                                                      {F::ModemInitString, "+CMEE=0;E0V1&C1&D2"}})),
            // The PC cards.
            row("57", Has("Y123"),
                Join(Writes{{F::OPS_Count_max, 10}, {F::ModemInitString, "*EBSE=4E0V1&C1&D2"}, {F::Force_OPS_Num, true}},
                     name("Kessin Y123/e"), key("DEVICE_KESSIN_Y123E"),
                     Writes{{F::ModemTyp, DeviceFamily::KessinY123}, {F::index_list, "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17"}},
                     cardLines(), Writes{{F::CBST7, true}})),
            row("58", Has("Y126"), card(name("Kessin Y126"), "DEVICE_KESSIN_Y126")),
            row("59", Has("Y125"), card(name("Kessin Y125"), "DEVICE_KESSIN_Y125")),
            row("60", either("Y127", "Y174"),
                card(Writes{{F::Modem_Name, "Kessin Y127"}, If(Has("Y174"), name("Kessin Y174"))}, "DEVICE_KESSIN_Y127",
                     {{F::mModemID, 1801}})),
            row("61", Has("Y128"), card(name("Kessin Y128"), "DEVICE_KESSIN_Y128", {{F::mModemID, 1801}})),
            row("62", Has("Y130"), card(name("Kessin Y130"), "DEVICE_KESSIN_Y128", {{F::mModemID, 1802}})),
            // The broadband modems: their own device model, shown under the model's name.
            row("63", either("Kessin Mobile Platform", "Y124"), broadband("Kessin Y124", "DEVICE_KESSIN_Y124")),
            row("64", Has("Y146"), broadband("Kessin Y146", "DEVICE_KESSIN_Y146")),
            {"65", Has("Y147"), {{F::Modem_Baud, "230400"}, NewModel(y124Model)},
             {row("65a", Has("Y147g"), Join(key("DEVICE_KESSIN_Y147g"), Writes{{F::mModemPrettyName, "Kessin Y147g"}})),
              row("65b", Always(), Join(Writes{{F::mModemPrettyName, "Kessin Y147"}}, key("DEVICE_KESSIN_Y147")))},
             Join(name("Kessin Mobile Broadband Modem"), broadbandValues())},
            // The 3G handsets.
            row("66", either("4870239", "Y175"), Join(name("Kessin Y175"), handset3G("HSCSD&GPRS&UMTS", true))),
            row("67", Has("Y176"), Join(name("Kessin Y176"), handset3G("HSCSD&GPRS&UMTS", true))),
            row("68", either("Y177I", "4870257"), Join(name("Kessin Y177i"), handset3G("GPRS&UMTS", false, kNoCsqKey))),
            row("69", Has("Y120I"), Join(name("Kessin Y120i"), handset3G("HSCSD&GPRS&UMTS", true))),
            row("70", Has("Y121"), Join(name("Kessin Y121/i"), handset3G("HSCSD&GPRS&UMTS", true))),
            row("71", either("KESSIN Y122", "Y122"),
                Join(name("Kessin Y122i"), key(kNoCsqKey), handset3G("HSCSD&GPRS&UMTS", true))),
            row("72", either("4870245", "Y178i"), Join(name("Kessin Y178i"), handset3G("HSCSD&GPRS&UMTS", true))),
            row("73", Has("Y179"), Join(name("Kessin Y179i"), handset3G("HSCSD&GPRS&UMTS", false, kNoCsqKey))),
            row("74", either("4870293", "Kessin Y134"),
                Join(name("Kessin Y134i"), handset3G("HSCSD&GPRS&UMTS", false, kNoCsqKey))),
            row("75", either("4870172", "Kessin Y133"), Join(name("Kessin Y133i"), handset3G("HSCSD&GPRS", true, kNoCsqKey))),
            row("76", Has("Kessin Y180"), Join(name("Kessin Y180i"), handset3G("HSCSD&GPRS", true, kNoCsqKey))),
            row("77", Has("Kessin Y143"), Join(name("Kessin Y143i"), handset3G("GPRS&EDGE", true, kNoCsqKey))),
            row("78", either("4870215", "Kessin Y144"), Join(name("Kessin Y144i"), handset3G("GPRS&EDGE", true, kNoCsqKey))),
            row("79", either("4870323", "Kessin Y181"), Join(name("Kessin Y181"), lateHandset(kHsdpa, true))),
            row("80", either("4870329", "Kessin Y182"), Join(name("Kessin Y182"), lateHandset(kHsdpa, false))),
            row("81", either("4870275", "Kessin Y183"), Join(name("Kessin Y183"), lateHandset("GPRS&UMTS", false))),
            row("82", either("4870269", "Kessin Y184"), Join(name("Kessin Y184"), lateHandset("GPRS&UMTS", false))),
        },
        {},
        NoRow::Unsupported};
    // The static object outlives every caller, so its address can be kept, as AllCatalogues does.
    return procedure;
}
// clang-format on

}  // namespace

// kessin() is local to this file, and this function makes its table reachable from outside. As the
// table is built on demand, the first caller pays for building all the rows.
const Procedure& KessinCatalogue() { return kessin(); }

}  // namespace Catalogue

// The filter is replaced before the table runs, and so whatever the outcome is: a device that no
// row fits has also had the Kessin filter put in place.
ProbeModem::CatalogueOutcome ProbeModem::GetKessinModem() {
    // Every call puts a new Kessin filter on the received text.
    GlobalsAndUtils::recvStrFilter = std::make_shared<ReceiveStrFilterKessin>();
    // The filter is the only step outside the table; names, keys, models and the refusal of
    // unknown devices all come from the rows.
    return RunCatalogue(Catalogue::KessinCatalogue());
}
