#include "PortTagRules.h"

#include "PhoneAlcatelOTS920.h"
#include "PhoneBandLuxe.h"
#include "PhoneSierraWireless.h"
#include "PhoneZTE.h"
#include "Text.h"

namespace PortTagRules {
namespace {

bool has(const QString& text, const char* part) { return rb::InStr(text, QString::fromLatin1(part)) > 0; }

template <class Phone>
std::shared_ptr<klPhone> make() {
    return std::make_shared<Phone>();
}

constexpr Field N = Field::Name;
constexpr Field In = Field::InputDriverName;

}  // namespace

const std::vector<Rule>& rules() {
    // clang-format off
    static const std::vector<Rule> table = {
        {.field = N, .anyOf = {"PCCARD-MODEM"}, .unlessInName = {"Y126"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"HUAWEIMobile"}, .unlessInName = {"Pcui", "Diag"}, .tag = "01-JADE", .rank = 1, .numbered = true},
        {.field = N, .anyOf = {"Bandluxe-Modem"}, .tag = "01-BandLuxe", .rank = 1, .preferredPhone = make<PhoneBandLuxe>},
        {.field = N, .anyOf = {"RCM353W Modem"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"SierraDataModem", "Aircard"}, .tag = "01-JADE", .rank = 1, .preferredPhone = make<PhoneSierraWireless>},
        {.field = N, .anyOf = {"ZTEDataModemModem"}, .tag = "01-JADE", .rank = 1, .preferredPhone = make<PhoneZTE>},
        {.field = N, .anyOf = {"wan001"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"merlinHSDPA", "wwan"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"OSTRAN-3G-PCCard", "MDKC-3G"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"VESKA MODEM", "RC 3G Modem"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RC 3G QUAD MODEM"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RC HS", "RCM HS"}, .alsoInName = {"Control"}, .tag = "01-Ctrl", .rank = 5},
        {.field = N, .anyOf = {"RC HSDPA MODEM"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RCM HSDPA MODEM", "RCM HSUPA MODEM"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RCM HSDPA 7.2 Modem", "RC 7.2 Modem", "VK41x Modem", "VK401 Modem"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RC HSUPA MODEM"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RC EDGE MODEM"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RC EDGE APP"}, .tag = "01-MUXA", .rank = 1, .unexpected = true},
        {.field = N, .anyOf = {"RC 3G+ MODEM"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"RC 3G+ APP"}, .tag = "01-MUXA", .rank = 1, .unexpected = true},
        {.field = N, .anyOf = {"RC BRAIDEN MODEM"}, .tag = "01-JADE", .rank = 1},
        {.field = N, .anyOf = {"VT-USB-MODEM"}, .tag = "01-USB01", .rank = 1},
        {.field = N, .anyOf = {"PCCARD-SERIAL0", "Y126-PCCARD-MODEM"}, .tag = "01-PCS0", .rank = 1},
        {.field = N, .anyOf = {"PCI-MODEM"}, .tag = "01-PCS0", .rank = 1},
        {.field = In, .anyOf = {"usa"}, .tag = "02-USB01", .rank = 2},
        {.field = N, .anyOf = {"usbmodem"}, .notItAlone = true, .tag = "02-USB02", .rank = 2},
        {.field = In, .anyOf = {"KEYSERIAL1"}, .tag = "01-USB01", .rank = 1},
        {.field = In, .anyOf = {"softgsm ng usb cable"}, .tag = "02-USB03", .rank = 1},
        {.field = N, .anyOf = {"usbserial0"}, .tag = "02-USB04", .rank = 2},
        {.field = In, .anyOf = {"format usb"}, .tag = "02-USB10", .rank = 1},
        {.field = N, .anyOf = {"OT-S920-SerialPort"}, .tag = "01-USB01", .rank = 1, .preferredPhone = make<PhoneAlcatelOTS920>},
        {.field = N, .anyOf = {"BLUETOOTH"}, .alsoInName = {"MODEM"}, .tag = "04-BTP1", .rank = 3},
        {.field = N, .anyOf = {"VT_"}, .alsoInName = {"_DIALUP"}, .tag = "04-BTP1", .rank = 3},
        {.field = In, .anyOf = {"irda-ircomm"}, .tag = "03-IRPT", .rank = 4},
        {.field = In, .anyOf = {".modem"}, .tag = "zz-SER", .rank = 0, .usable = false},
    };
    // clang-format on
    return table;
}

bool matches(const Rule& rule, const QString& name, const QString& inputDriverName) {
    const QString& field = rule.field == Field::Name ? name : inputDriverName;
    bool any = false;
    for (const char* part : rule.anyOf) any = any || has(field, part);
    if (!any) return false;
    for (const char* part : rule.alsoInName)
        if (!has(name, part)) return false;
    for (const char* part : rule.unlessInName)
        if (has(name, part)) return false;
    return !rule.notItAlone || !rb::SameText(field, QString::fromLatin1(rule.anyOf.front()));
}

const Rule* ruleOfTag(const QString& tag) {
    for (const Rule& rule : rules())
        if (rule.usable && rb::SameText(tag, QString::fromLatin1(rule.tag))) return &rule;
    return nullptr;
}

}  // namespace PortTagRules
