#include "PhoneSierraWireless.h"

#include "App.h"
#include "GlobalsAndUtils.h"
#include "ModeCommands.h"

QString PhoneSierraWireless::getATplusCFUNCommand() const { return QStringLiteral("AT"); }

QString PhoneSierraWireless::getBearerCommand(const QString&, int32_t index) const {
    const QString band = QStringLiteral("!band=0;");
    if (GlobalsAndUtils::FIRMWARE.contains(QLatin1String("U1_0_"), Qt::CaseInsensitive)) return band;

    // A mode without selection values gets no empty "!selrat=;!selmode=;".
    QString selection = commandForMode({{0, "!selrat=1;!selmode=0;"},
                                        {17, "!selrat=3;!selmode=2;"},
                                        {18, "!selrat=1;!selmode=2;"},
                                        {19, "!selrat=2;!selmode=2;"}},
                                       index);
    // The current model decides, not this instance: the init-string builder asks a fresh one.
    const int32_t aircard875 = sklDev->Value(QStringLiteral("DEVICE_SIERRA_WIRELESS_AIRCARD_875"));
    if (!App::mPhone || App::mPhone->sklDev->DeviceId != aircard875) selection += QStringLiteral("!UARTOnly");
    return band + selection;
}
