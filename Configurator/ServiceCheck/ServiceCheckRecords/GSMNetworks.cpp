/*
 * Builds the operator scan command, scrambles text to hexadecimal pairs and back, and resets the
 * legacy network list. F_DCVPN undoes F_CVPN only while VPNScrambleOffset returns the same value
 * for both. Positions count from 1, separators included, so a text must be decoded whole.
 */
#include "GSMNetworks.h"

#include "App.h"
#include "ConfiguratorSettings.h"
#include "Encodings.h"
#include "GlobalsAndUtils.h"
#include "mdl_networkselect.h"

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

namespace {
constexpr int kSeparator = 0x3B;  // ";"
}  // namespace

QString GetOPS_ID() { return G::strOPS_ID; }

QString createCopsQuestionmarkCall(int32_t modemType, bool automatic) {
    if (!G::Force_OPS_Num) return QStringLiteral("AT+cops=?");
    const QString prefix =
        DeviceFamily::of(modemType).bandCommands ? QStringLiteral("AT_OSBM?;") : QStringLiteral("AT");
    // Mode 3 sets just the answer format (2, numeric); mode 0 also returns the modem to automatic
    // selection.
    return prefix + (automatic ? QStringLiteral("+COPS=0,2") : QStringLiteral("+COPS=3,2")) +
           QStringLiteral(";+cops=?");
}

QString F_CVPN(const QString& text) {
    const QByteArray bytes = rb::Encodings::UnicodeToMacRoman(text);
    const int offset = ConfiguratorSettings::VPNScrambleOffset();
    QString out;
    for (int i = 1; i <= bytes.size(); ++i) {
        const int c = static_cast<uint8_t>(bytes[i - 1]);
        if (c == kSeparator) {
            out += QStringLiteral("3B");
            continue;
        }
        // With offset 10, "A" (65) at position 1 gives 76, written "4C".
        const int v = (c + offset + i) % 256;
        out += v == kSeparator ? QStringLiteral("3b") : QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString F_DCVPN(const QString& text) {
    const int offset = ConfiguratorSettings::VPNScrambleOffset();
    QByteArray bytes;
    for (int i = 1; 2 * i <= text.size(); ++i) {
        const QString pair = text.mid(2 * i - 2, 2);
        bool ok = false;
        const int v = pair.toInt(&ok, 16);
        // Compared as text, because toInt reads "3b" and "3B" both as 59. % keeps the sign: 5 - 10
        // - 1 = -6 needs the added 256 to become 250.
        const int c = pair == QStringLiteral("3B") ? kSeparator : ((v - offset - i) % 256 + 256) % 256;
        bytes.append(static_cast<char>(ok ? c : 0));
    }
    return rb::Encodings::MacRomanToUnicode(bytes);
}

bool old_Make_NetworkParameters() {
    if (App::mdl_network) {
        QStringList& list = App::mdl_network->NetArray;
        list.resize(2);
    }
    G::Net_max = 1;
    return true;
}

}  // namespace GSMNetworks
