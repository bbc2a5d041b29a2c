#include "VTSerialPortInfo.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "PhoneAlcatelOTS920.h"
#include "PhoneBandLuxe.h"
#include "PhoneSierraWireless.h"
#include "PhoneZTE.h"
#include "Text.h"

namespace {

const char* const kIgnored[] = {
    "Bluetooth-PDA-Sync", "NokiaPCSuite",      "Dial-upnetw",       "RC 3G+ Application", "RC 3G+ Diagnostic",
    "RC 3G+ Smart Card",  "RC Braiden App",    "RC Braiden Diag",   "RC Braiden PCSC",    "RC 3G App",
    "RC 3G Diag",         "RC 3G PCSC",        "RCM HSDPA 7.2 App", "RCM HSDPA 7.2 Diag", "RCM HSUPA 7.2 App",
    "RCM HSUPA 7.2 Diag", "RCM HSUPA App",     "RCM HSDPA Diag",    "RC 7.2 App",         "RC 7.2 Diag",
    "RC 7.2 PCSC",        "RC 3G Quad App",    "RC 3G Quad Diag",   "RC EDGE AT",         "RC EDGE Logging",
    "VK41x App",          "VK41x Diag",        "VK401 App",         "VK401 Diag",         "VK401 Control",
    "Bandluxe-Diag",      "usbmodem1B13A",     "usbmodem1914",      "dmmcontrol",         "wwancntl",
    "wwanstatus",         "HUAWEIMobile-Diag", "HUAWEIMobile-Pcui"};

bool has(const QString& text, const char* part) { return rb::InStr(text, QString::fromLatin1(part)) > 0; }

bool hasAny(const QString& text, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (has(text, p)) return true;
    return false;
}

template <class Phone>
std::function<std::shared_ptr<klPhone>()> make() {
    return [] { return std::make_shared<Phone>(); };
}

}  // namespace

bool VTSerialPortInfo::init(const rb::SerialPortDescriptor* port, int32_t index) {
    ignoredPortNames.clear();
    for (const char* entry : kIgnored) ignoredPortNames << QString::fromLatin1(entry);
    sysPortnumber = index;
    if (!port) return false;
    name = port->Name;
    inputDriverName = port->InputDriverName;
    outputDrivername = port->OutputDriverName;
    if (isAIgnoredPort()) {
        portShort = QStringLiteral("zz-zUNKN");
        return false;
    }
    ratedSpeed = port->RatedSpeed;
    maximumSpeed = port->MaximumSpeed;
    const bool usable = setVTPortShortNameAndSetPrePhoneClass();
    buildPortType();
    return usable;
}

bool VTSerialPortInfo::isAIgnoredPort() const {
    for (const QString& entry : ignoredPortNames)
        if (rb::InStr(name, entry) > 0) return true;
    return has(inputDriverName, "cu.modem");
}

bool VTSerialPortInfo::setVTPortShortNameAndSetPrePhoneClass() {
    const QString& n = name;
    const QString& in = inputDriverName;
    const auto tag = [this](const char* t) {
        portShort = QString::fromLatin1(t);
        return true;
    };
    if (has(n, "PCCARD-MODEM") && !has(n, "Y126")) return tag("01-JADE");
    if (has(n, "HUAWEIMobile") && !has(n, "Pcui") && !has(n, "Diag")) {
        if (iHuaweiStuff < 10)
            portShort = QStringLiteral("0") + QString::number(iHuaweiStuff) + QStringLiteral("-JADE");
        ++iHuaweiStuff;
        return true;
    }
    if (has(n, "Bandluxe-Modem")) {
        mPreferredPhone = make<PhoneBandLuxe>();
        return tag("01-BandLuxe");
    }
    if (has(n, "RCM353W Modem")) return tag("01-JADE");
    if (hasAny(n, {"SierraDataModem", "Aircard"})) {
        mPreferredPhone = make<PhoneSierraWireless>();
        return tag("01-JADE");
    }
    if (has(n, "ZTEDataModemModem")) {
        mPreferredPhone = make<PhoneZTE>();
        return tag("01-JADE");
    }
    if (has(n, "wan001")) return tag("01-JADE");
    if (hasAny(n, {"merlinHSDPA", "wwan"})) return tag("01-JADE");
    if (hasAny(n, {"OSTRAN-3G-PCCard", "MDKC-3G"})) return tag("01-JADE");
    if (hasAny(n, {"VESKA MODEM", "RC 3G Modem"})) return tag("01-JADE");
    if (has(n, "RC 3G QUAD MODEM")) return tag("01-JADE");
    if (hasAny(n, {"RC HS", "RCM HS"}) && has(n, "Control")) return tag("01-Ctrl");
    if (has(n, "RC HSDPA MODEM")) return tag("01-JADE");
    if (hasAny(n, {"RCM HSDPA MODEM", "RCM HSUPA MODEM"})) return tag("01-JADE");
    if (hasAny(n, {"RCM HSDPA 7.2 Modem", "RC 7.2 Modem", "VK41x Modem", "VK401 Modem"})) return tag("01-JADE");
    if (has(n, "RC HSUPA MODEM")) return tag("01-JADE");
    if (has(n, "RC EDGE MODEM")) return tag("01-JADE");
    if (has(n, "RC EDGE APP")) {
        ModulUtils::debugmsg(QStringLiteral("we want to ignore the prot an should not come here."));
        return tag("01-MUXA");
    }
    if (has(n, "RC 3G+ MODEM")) return tag("01-JADE");
    if (has(n, "RC 3G+ APP")) {
        ModulUtils::debugmsg(QStringLiteral("we want to ignore the prot an should not come here."));
        return tag("01-MUXA");
    }
    if (has(n, "RC BRAIDEN MODEM")) return tag("01-JADE");
    if (has(n, "VT-USB-MODEM")) return tag("01-USB01");
    if (hasAny(n, {"PCCARD-SERIAL0", "Y126-PCCARD-MODEM"})) return tag("01-PCS0");
    if (has(n, "PCI-MODEM")) return tag("01-PCS0");
    if (has(in, "usa")) return tag("02-USB01");
    if (has(n, "usbmodem") && !rb::SameText(n, QStringLiteral("usbmodem"))) return tag("02-USB02");
    if (has(in, "KEYSERIAL1")) return tag("01-USB01");
    if (has(in, "softgsm ng usb cable")) return tag("02-USB03");
    if (has(n, "usbserial0")) return tag("02-USB04");
    if (has(in, "format usb")) return tag("02-USB10");
    if (has(n, "OT-S920-SerialPort")) {
        mPreferredPhone = make<PhoneAlcatelOTS920>();
        return tag("01-USB01");
    }
    if (has(n, "BLUETOOTH") && has(n, "MODEM")) return tag("04-BTP1");
    if (has(n, "VT_") && has(n, "_DIALUP")) return tag("04-BTP1");
    if (has(in, "irda-ircomm")) return tag("03-IRPT");
    if (has(in, ".modem")) {
        portShort = QStringLiteral("zz-SER");
        return false;
    }
    portShort = QStringLiteral("zz-zUNKN");
    return false;
}

QString VTSerialPortInfo::serializeBaseValues() const {
    const QString sk = GlobalsAndUtils::SK.isEmpty() ? QStringLiteral(";") : GlobalsAndUtils::SK;
    return portShort + sk + inputDriverName + sk + name + sk + QString::number(sysPortnumber);
}

void VTSerialPortInfo::buildPortType() {
    const auto is = [this](std::initializer_list<const char*> tags) {
        for (const char* t : tags)
            if (rb::SameText(portShort, QString::fromLatin1(t))) return true;
        return false;
    };
    if (is({"01-Ctrl"}))
        portType = 5;
    else if (is({"01-JADE", "01-MUXA", "01-PCS0", "01-USB01", "02-USB03", "02-USB10", "01-BandLuxe"}))
        portType = 1;
    // USB serial adapters rank with their sister tag "02-USB02"; untyped they could be
    // listed but never chosen.
    else if (is({"02-USB02", "02-USB01", "02-USB04"}))
        portType = 2;
    else if (is({"04-BTP1"}))
        portType = 3;
    else if (is({"03-IRPT"}))
        portType = 4;
}

void VTSerialPortInfo::setPreferredPhoneClass() const {
    if (mPreferredPhone) App::mPhone = mPreferredPhone();
}
