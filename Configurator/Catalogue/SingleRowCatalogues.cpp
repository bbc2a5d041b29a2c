// The makers of which one or two models are known: Philips, Panasonic, NEC, SENDO, Telit.
#include "CatalogueTables.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// The packet-data context after the modes: context, dial string, type, address and
// compressions, then the two quality-of-service records.
Writes context(const char* cid, Write dial, Write address, ModemParameterSet::QosClasses min,
               ModemParameterSet::QosClasses req) {
    // GDCONT_CID stands before the dial write because a derived dial string is made from it. The
    // dial and address come in as finished writes, since a maker may give either a fixed text or a
    // computed value. Modem_found 1 is included, so a table that uses this list must not repeat
    // it.
    return {{F::Modem_found, 1},        {F::GDCONT_CID, cid}, std::move(dial),
            {F::GDCONT_PDP_Type, "IP"}, std::move(address),   {F::GDCONT_D_COMP, "0"},
            {F::GDCONT_H_COMP, "0"},    Qos(F::GQMIN, min),   Qos(F::GQREQ, req)};
}
// Used by four of the five makers here; NEC passes a fixed text instead.
Write derivedDial() { return Compute(F::GDIAL, Derived::DialFromCid); }
// For Panasonic, NEC and Telit; Philips and SENDO write the address 0.0.0.0.
Write quotedEmpty() { return Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty); }

// clang-format off
const Procedure& philips() {
    // The rows add just the name, because the settings are the same for both models and stand in
    // the defaults. The two quality-of-service records differ in the last class alone, 1 for the
    // minimum and 31 for the request, and both values pass the range check of the invariants test.
    static const Procedure procedure{
        QStringLiteral("Philips"),
        Join(Writes{{F::ModemInitString, "E0V1&C1&D2"}, {F::ModemTyp, DeviceFamily::Philips}, {F::Modem_Baud, "57600"}, {F::XOn, true},
                    {F::CTS, true}, {F::DTR, false}, {F::GSM_Typ, "GPRS"}, {F::COPS, true}, {F::CPIN, false},
                    {F::Force_OPS_Num, true}, {F::MGF, "1"}, {F::index_list, "0;10;17"}},
             context("1", derivedDial(), {F::GDCONT_PDP_ADDR, "0.0.0.0"}, {3, 4, 5, 9, 1}, {3, 4, 5, 9, 31})),
        {{"820", Has("820"), {{F::Modem_Name, "Philips Fisio 820"}}},
         {"825", Has("825"), {{F::Modem_Name, "Philips Fisio 825"}}}},
        {},
        NoRow::Accept};
    return procedure;
}

const Procedure& panasonic() {
    // The table is built once, but the If keeps both branches, so the port is judged on each run:
    // on IrDA XOn and CTS become false, otherwise true. Both branches write both fields, so
    // neither keeps a value from an earlier probe.
    static const Procedure procedure{
        QStringLiteral("Panasonic"),
        Join(Writes{{F::ModemInitString, "E0V1&C1&D2"}, {F::ModemTyp, DeviceFamily::KessinPhone}, {F::Modem_Baud, "57600"},
                    If(Check(OnIrDA), {{F::XOn, false}, {F::CTS, false}}, {{F::XOn, true}, {F::CTS, true}}),
                    {F::DTR, false}, {F::GSM_Typ, "GPRS&HSCSD"}, {F::COPS, true}, {F::CPIN, false},
                    {F::Force_OPS_Num, true}, {F::MGF, "0"}, {F::index_list, "0;10;17"}},
             context("3", derivedDial(), quotedEmpty(), {2, 4, 3, 5, 1}, {2, 4, 3, 5, 10})),
        {{"X70", Has("X70"), {{F::Modem_Name, "Panasonic X70"}}}},
        {},
        NoRow::Accept};
    return procedure;
}

const Procedure& nec() {
    // The dial string is the fixed "*99#" and does not follow GDCONT_CID; changing the context
    // here would leave it as it is. Force_OPS_Num is not written, unlike in the four other tables.
    static const Procedure procedure{
        QStringLiteral("NEC"),
        {},
        {{"616", Has("616"),
          Join(Writes{{F::Modem_Name, "NEC 616"}, {F::ModemInitString, "E0V1&C1&D2"}, {F::ModemTyp, DeviceFamily::MotorolaNec},
                      {F::Modem_Baud, "460800"}, {F::XOn, true}, {F::CTS, false}, {F::DTR, true},
                      {F::GSM_Typ, "GPRS&UMTS"}, {F::COPS, false}, {F::CPIN, false}, {F::CSQ, false}, {F::MGF, "0"},
                      {F::index_list, "0;10;17"}},
               context("1", {F::GDIAL, "*99#"}, quotedEmpty(), {2, 4, 3, 9, 1}, {2, 4, 3, 9, 10}))}},
        {},
        NoRow::NothingWritten};
    return procedure;
}

const Procedure& sendo() {
    // XOn, CTS and DTR are absent, so a SENDO X keeps the values that were captured for them.
    // CPIN, CSQ and COPS are all turned on.
    static const Procedure procedure{
        QStringLiteral("SENDO"),
        {},
        {{"SENDO X", Has("SENDO X"),
          Join(Writes{{F::Modem_Name, "SENDO X"}, {F::ModemInitString, "E0V1&C1&D2"}, {F::ModemTyp, DeviceFamily::SiemensHscsd},
                      {F::Modem_Baud, "57600"}, {F::GSM_Typ, "GPRS"}, {F::COPS, true}, {F::CPIN, true},
                      {F::CSQ, true}, {F::Force_OPS_Num, true}, {F::MGF, "1"}, {F::index_list, "0;10;17"}},
               context("1", derivedDial(), {F::GDCONT_PDP_ADDR, "0.0.0.0"}, {2, 4, 3, 9, 1}, {2, 4, 3, 9, 10}))}},
        {},
        NoRow::NothingWritten};
    return procedure;
}

const Procedure& telit() {
    // The context is 2, and the derived dial string follows from it. Minimum and request are the
    // same record, whose last class 19 is the value that the invariants test admits as an
    // exception for data cards.
    static const Procedure procedure{
        QStringLiteral("Telit"),
        {},
        {{"GU1100", Has("GU1100"),
          Join(Writes{{F::Modem_Name, "Telit GU1100"}, {F::ModemInitString, "E1V1&C1&D2"}, {F::ModemTyp, DeviceFamily::LgTelit},
                      {F::Modem_Baud, "460800"}, {F::XOn, true}, {F::CTS, true}, {F::DTR, true},
                      {F::GSM_Typ, "GPRS&UMTS"}, {F::COPS, true}, {F::CPIN, false}, {F::CSQ, true},
                      {F::Force_OPS_Num, true}, {F::MGF, "0"}, {F::index_list, "0;10;17"}},
               context("2", derivedDial(), quotedEmpty(), {3, 4, 5, 9, 19}, {3, 4, 5, 9, 19}))}},
        {},
        NoRow::NothingWritten};
    return procedure;
}
// clang-format on

}  // namespace

// These five functions give other files access to the builders in the unnamed namespace. Each
// table is created when its function is first called, so a maker that is never asked for costs
// nothing.
const Procedure& PhilipsCatalogue() { return philips(); }
const Procedure& PanasonicCatalogue() { return panasonic(); }
const Procedure& NECCatalogue() { return nec(); }
const Procedure& SENDOCatalogue() { return sendo(); }
const Procedure& TelitCatalogue() { return telit(); }

}  // namespace Catalogue

// Philips and Panasonic keep their settings in the defaults and end in NoRow::Accept. The other
// three hold them in their single row and end in NoRow::NothingWritten, so a model without a row
// gets settings from the first two tables only.
ProbeModem::CatalogueOutcome ProbeModem::GetPhilipsModem() { return RunCatalogue(Catalogue::PhilipsCatalogue()); }
ProbeModem::CatalogueOutcome ProbeModem::GetPanasonicModem() { return RunCatalogue(Catalogue::PanasonicCatalogue()); }
ProbeModem::CatalogueOutcome ProbeModem::GetNECModem() { return RunCatalogue(Catalogue::NECCatalogue()); }
ProbeModem::CatalogueOutcome ProbeModem::GetSENDoModem() { return RunCatalogue(Catalogue::SENDOCatalogue()); }
ProbeModem::CatalogueOutcome ProbeModem::GetTelitModem() { return RunCatalogue(Catalogue::TelitCatalogue()); }
