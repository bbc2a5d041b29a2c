// Huawei PC-card data cards and USB modems.
#include "CatalogueTables.h"
#include "GlobalsAndUtils.h"
#include "PhoneHuawei.h"
#include "ProbeModemCatalogue.h"

namespace Catalogue {

namespace {

using F = Field;

// The firmware-age tests run on a Huawei device model made for them alone.
bool e600FirmwareCurrent() { return PhoneHuawei().is_firmware_old_e600(GlobalsAndUtils::FIRMWARE) == 0; }
// Check stores the address of this function and not its result, so FIRMWARE is read when the
// writes of an E618 or E612 row are applied, not when the table is built.
bool e610FirmwareOld() { return PhoneHuawei().is_firmware_old_e610(GlobalsAndUtils::FIRMWARE) == 0; }

// clang-format off
const Writes kAllFlags{{F::Roaming, true}, {F::CPIN, true}, {F::COPS, true}, {F::Force_OPS_Num, true}};
// Sets the same fields as kAllFlags, but leaves COPS to a test that picks one of two writes. Both
// blocks must stay above kHuawei: objects at namespace level are initialised in the order they
// stand in the file, and the table copies their contents while it is built.
const Writes kE610Flags{{F::Roaming, true}, {F::CPIN, true}, {F::Force_OPS_Num, true},
                        If(Check(e610FirmwareOld), {{F::COPS, false}}, {{F::COPS, true}})};
// The mask 0x1e0000 has bits 17, 18, 19 and 20 set. It replaces the gate's 0x60000, which has bits
// 17 and 18 only, because the later write to index_list stands.
const Writes kModes17to20{ConvertToList(0x1e0000), {F::GSM_Typ, "GPRS&EDGE&UMTS&HSDPA"}};

// The single top row is a gate: its test covers the texts of all members, its writes are the
// defaults, and the first member that fits then overwrites some of them. A new model therefore
// needs its text in the gate as well as a row of its own, or it is refused before the members are
// tried. Order decides between members: a text with both "E618" and "183" takes row 2. GDCONT_CID
// must precede GDIAL, which is computed from it at the write: "1" gives "*99***1#".
const Procedure kHuawei{
    QStringLiteral("Huawei"),
    {},
    {{QStringLiteral("gate"),
      HasAny({"175", "E600", "E180", "183", "E618", "E612", "226", "E620", "E660", "E630", "E800",
              "E870", "209", "E17X", "E220", "E270", "E272", "E169"}),
      {DeviceKey("DEVICE_HUAWEI_E620"), {F::ModemInitString, "E1"}, {F::ModemTyp, DeviceFamily::Huawei}, {F::MGF, "0"},
       ConvertToList(0x60000), {F::XOn, true}, {F::CTS, true}, {F::DTR, false}, {F::GSM_Typ, "GPRS&UMTS"},
       {F::Modem_Baud, "460800"}, {F::CPIN, false}, {F::COPS, false}, {F::CBST7, false}, {F::Modem_found, 1},
       {F::GDCONT_CID, "1"}, Compute(F::GDIAL, Derived::DialFromCid), {F::GDCONT_PDP_Type, "IP"},
       Compute(F::GDCONT_PDP_ADDR, Derived::TwoCommas), {F::GDCONT_D_COMP, "0"}, {F::GDCONT_H_COMP, "0"},
       Qos(F::GQMIN, {2, 4, 3, 5, 1}), Qos(F::GQREQ, {2, 4, 3, 5, 10}), {F::mModemID, 2903},
       {F::OPS_Count_max, 120}},
      {
          {"1", HasAny({"175", "E600"}),
           {{F::Modem_Name, "HUAWEI E600 Data Card"}, {F::mModemID, 2901}, If(Check(e600FirmwareCurrent), kAllFlags)}},
          {"2", Has("E618"),
           Join({{F::Modem_Name, "HUAWEI E618 Data Card"}, {F::mModemID, 2903}, ConvertToList(0x1e0000),
                 {F::GSM_Typ, "GPRS&UMTS"}}, kE610Flags)},
          {"3", HasAny({"183", "E612"}),
           Join({{F::Modem_Name, "HUAWEI E612 Data Card"}, {F::mModemID, 2903}, ConvertToList(0x1e0000),
                 {F::GSM_Typ, "GPRS&UMTS"}}, kE610Flags)},
          {"4", HasAny({"226", "E620"}),
           Join({{F::Modem_Name, "HUAWEI E620 Data Card"}, {F::mModemID, 2903}}, kModes17to20, kAllFlags)},
          {"5", Has("E660a"),
           Join({{F::Modem_Name, "HUAWEI E660A Data Card"}, {F::mModemID, 2903}, {F::mModemMaxHSDPASpeed, 7200}},
                kModes17to20, kAllFlags)},
          {"6", Has("E800"),
           Join({{F::Modem_Name, "HUAWEI E800 Data Card"}, {F::mModemID, 2907}, {F::mModemMaxHSDPASpeed, 7200}},
                kModes17to20, kAllFlags)},
          {"7", Has("E870"),
           Join({{F::Modem_Name, "HUAWEI E870 HSUPA Data Card"}, {F::mModemID, 2908},
                      {F::mModemMaxHSDPASpeed, 7200}}, kModes17to20, kAllFlags)},
          {"8", Has("E17X"),
           Join({{F::Modem_Name, "HUAWEI USB Stick E170 "}, {F::mModemID, 2908}, {F::mModemMaxHSDPASpeed, 7200}},
                kModes17to20, kAllFlags)},
          {"9", HasAny({"209", "E220"}),
           Join({{F::Modem_Name, "HUAWEI E220 HSDPA USB MODEM"}, {F::mModemID, 2905},
                      {F::mModemMaxHSDPASpeed, 3600}}, kModes17to20, kAllFlags)},
          {"10", Has("E270"),
           Join({{F::Modem_Name, "HUAWEI E270 HSDPA USB MODEM"}, {F::mModemID, 2906},
                      {F::mModemMaxHSDPASpeed, 7200}}, kModes17to20, kAllFlags)},
          {"11", Has("E272"),
           Join({{F::Modem_Name, "Marvessa E272 USB MODEM"}, {F::mModemID, 2909},
                      {F::mModemMaxHSDPASpeed, 7200}}, kModes17to20, kAllFlags)},
          {"12", Has("E630"),
           Join({{F::Modem_Name, "HUAWEI E630 Data Card"}, {F::mModemID, 2904}, {F::mModemMaxHSDPASpeed, 3600},
                 ConvertToList(0x160001), {F::GSM_Typ, "GSM&GPRS&EDGE&UMTS&HSDPA"}, {F::OPS_Count_max, 120}},
                kAllFlags)},
          {"13", Has("E169"),
           Join({{F::Modem_Name, "Huawei E169"}, {F::mModemID, 2911}, {F::mModemMaxHSDPASpeed, 7200}},
                kModes17to20, kAllFlags)},
          {"14", Has("E180"),
           Join({{F::Modem_Name, "Huawei E180"}, {F::mModemID, 2911}, {F::mModemMaxHSDPASpeed, 7200}},
                kModes17to20, kAllFlags)},
      },
      {}}},
    {},
    NoRow::Unsupported};
// clang-format on

}  // namespace

// The table is a namespace-level object filled at program start, so initialisers of globals in
// other files must not call this: it may not be built yet.
const Procedure& HuaweiCatalogue() { return kHuawei; }

}  // namespace Catalogue

// This maker needs no step beyond its table, so the outcome of RunCatalogue is passed on
// unchanged.
ProbeModem::CatalogueOutcome ProbeModem::GetHuaweiModem() { return RunCatalogue(Catalogue::HuaweiCatalogue()); }
