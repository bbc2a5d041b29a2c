/*
 * Turns a system port description into a tagged, ranked entry for the choice of the modem port.
 * init() copies the names, rejects ignored ports, lets the first matching entry of PortTagRules
 * set the tag, the preferred phone class and whether the port is usable, and then looks up the
 * rank for the tag. serializeBaseValues() and setPreferredPhoneClass() work on these results, so
 * init() has to come first.
 */
#include "VTSerialPortInfo.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "PortTagRules.h"
#include "Text.h"

namespace {

// Parts of names: a port is ignored when its name contains one of these anywhere.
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
    // Looks the rank up by the tag, so it has to follow the naming.
    buildPortType();
    return usable;
}

bool VTSerialPortInfo::isAIgnoredPort() const {
    for (const QString& entry : ignoredPortNames)
        if (rb::InStr(name, entry) > 0) return true;
    return has(inputDriverName, "cu.modem");
}

bool VTSerialPortInfo::setVTPortShortNameAndSetPrePhoneClass() {
    for (const PortTagRules::Rule& rule : PortTagRules::rules()) {
        if (!PortTagRules::matches(rule, name, inputDriverName)) continue;
        if (rule.unexpected)
            ModulUtils::debugmsg(QStringLiteral("we want to ignore the prot an should not come here."));
        if (rule.preferredPhone) mPreferredPhone = rule.preferredPhone;
        const QString tag = QString::fromLatin1(rule.tag);
        // Numbered tags get their first two characters replaced: with iHuaweiStuff at 3, "xx-Ctrl"
        // becomes "03-Ctrl".
        if (!rule.numbered) {
            portShort = tag;
        } else {
            // Past the ninth such port the tag of the port before stays.
            if (iHuaweiStuff < 10) portShort = QStringLiteral("0") + QString::number(iHuaweiStuff) + tag.mid(2);
            ++iHuaweiStuff;
        }
        return rule.usable;
    }
    portShort = QStringLiteral("zz-zUNKN");
    return false;
}

QString VTSerialPortInfo::serializeBaseValues() const {
    // Tag, driver name, port name and number form fields 1 to 4; Check_Ports() appends a slash and
    // the highest port index, and getPortAbs() reads the number back.
    const QString sk = GlobalsAndUtils::SK.isEmpty() ? QStringLiteral(";") : GlobalsAndUtils::SK;
    return portShort + sk + inputDriverName + sk + name + sk + QString::number(sysPortnumber);
}

void VTSerialPortInfo::buildPortType() {
    // Without a rule for the tag, portType keeps its value.
    if (const PortTagRules::Rule* rule = PortTagRules::ruleOfTag(portShort)) portType = rule->rank;
}

void VTSerialPortInfo::setPreferredPhoneClass() const {
    // Replaces the global phone object only if a matched rule named a phone class.
    if (mPreferredPhone) App::mPhone = mPreferredPhone();
}
