// The early Ostran Roamcrest cards and the Marvessa Tidelink cards.
#include "CatalogueTables.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// Minimum and requested quality are the same five numbers. Both tables below copy this list and
// kAllFlags, so the two must stay defined above them.
const Writes kQosA{Qos(F::GQMIN, {3, 4, 5, 9, 19}), Qos(F::GQREQ, {3, 4, 5, 9, 19})};
// CPIN is not in this list, and neither table below writes it.
const Writes kAllFlags{{F::Force_OPS_Num, true}, {F::XOn, true}, {F::CTS, true},    {F::DTR, true},
                       {F::COPS, true},          {F::CSQ, true}, {F::Roaming, true}};

// The Marvessa test and the EDGE test can both hold; the EDGE writes then win.
const Procedure kGRP1{
    QStringLiteral("Ostran GRP1"),
    {{F::Modem_Name, "OSTRAN Roamcrest"},
     DeviceKey("DEVICE_OSTRAN_ROAMCREST"),
     ConvertToList(0x20401),
     {F::OPS_Count_max, 15},
     {F::ModemInitString, "V1"},
     {F::ModemTyp, DeviceFamily::OstranRoamcrest},
     {F::GSM_Typ, "GPRS"},
     {F::Modem_Baud, "115200"},
     If(Has("MARVESSA"), {{F::Modem_Name, "Marvessa Tidelink Card"},
                          DeviceKey("DEVICE_MARVESSA_TIDELINK_CARD"),
                          ConvertToList(0x20401)}),
     If(Has("EDGE"), {{F::mModemID, 1901},
                      If(AllOf({AnyOf(Source::Port_Name, {"RC EDGE MODEM"}), Has("COMBO")}),
                         {{F::Modem_Name, "Ostran Roamcrest COMBO EDGE"}, DeviceKey("DEVICE_OSTRAN_RC__COMBO_EDGE")},
                         {{F::Modem_Name, "Ostran Roamcrest EDGE"}, DeviceKey("DEVICE_OSTRAN_ROAMCREST_EDGE")}),
                      {F::ModemTyp, DeviceFamily::KessinDataCard},
                      {F::GSM_Typ, "GPRS&EDGE"},
                      Compute(F::mGSM_Type, Derived::CurrentGSM_Typ)})},
    {},
    Join(kAllFlags,
         Writes{{F::MGF, "1"},
                {F::Modem_found, 1},
                {F::GDCONT_CID, "9"},
                Compute(F::GDIAL, Derived::DialFromCid),
                {F::GDCONT_PDP_Type, "IP"},
                Compute(F::GDCONT_PDP_ADDR, Derived::QuotedEmpty),
                {F::GDCONT_D_COMP, ""},
                {F::GDCONT_H_COMP, ""}},
         kQosA),
    NoRow::Accept};

// clang-format off
const Procedure kGRP2{
    QStringLiteral("Ostran GRP2"),
    Join({{F::Modem_Name, "Marvessa Tidelink Card 3G"}, DeviceKey("DEVICE_MDKC_3G"), {F::ModemInitString, "V1"},
          {F::OPS_Count_max, 20}, {F::ModemTyp, DeviceFamily::Ostran3G}, {F::mModemID, 1003}, {F::GSM_Typ, "GPRS&UMTS"},
          {F::Modem_Baud, "460800"}},
         kAllFlags,
         Writes{{F::MGF, "1"}, ConvertToList(0x60411), {F::Modem_found, 1}, {F::GDCONT_CID, "1"},
                Compute(F::GDIAL, Derived::DialFromCid), {F::GDCONT_PDP_Type, "IP"},
                Compute(F::GDCONT_PDP_ADDR, Derived::TwoCommas), {F::GDCONT_D_COMP, "0"}, {F::GDCONT_H_COMP, "0"}},
         kQosA),
    {},
    {},
    NoRow::Accept};
// clang-format on

}  // namespace

// This group has no rows; its choices are conditions inside the opening writes, applied from top
// to bottom. A plain card keeps "GPRS" and 115200. With "EDGE" in its identity it gets "GPRS&EDGE"
// and another family code, and mGSM_Type is computed after that so that it picks up the new
// bearers. The COMBO name needs both the port name "RC EDGE MODEM" and "COMBO". Context id "9" is
// written before the dial string derived from it.
const Procedure& OstranGRP1Catalogue() { return kGRP1; }
// One fixed card with no test at all, so whoever calls it must already know that the device
// belongs to this group. NoRow::Accept is needed here, since there is no row that could match.
const Procedure& OstranGRP2Catalogue() { return kGRP2; }

}  // namespace Catalogue

// Every device sent here is accepted, at least under the default name "OSTRAN Roamcrest".
ProbeModem::CatalogueOutcome ProbeModem::GetOstranModemGRP1() { return RunCatalogue(Catalogue::OstranGRP1Catalogue()); }
// Differs from the first group in using context id "1" and 460800.
ProbeModem::CatalogueOutcome ProbeModem::GetOstranModemGRP2() { return RunCatalogue(Catalogue::OstranGRP2Catalogue()); }
