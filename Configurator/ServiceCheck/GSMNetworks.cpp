/*
 * Builds the operator-list command of a modem scan, hands out the current operator id and turns
 * text into scrambled hexadecimal and back. Both scrambler directions use the same configured
 * offset plus the character's position counted from 1, so a record has to be read with the offset
 * it was written with. Both run pending events between characters, so other handlers can run
 * before they return.
 */
#include "GSMNetworks.h"

#include "App.h"
#include "ConfiguratorSettings.h"
#include "Encodings.h"
#include "GlobalsAndUtils.h"
#include "mdl_networkselect.h"

#include <QCoreApplication>

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

namespace {
constexpr int kSeparator = 0x3B;  // ";"
}  // namespace

// With numeric operators forced, the answer format is set in the same command line: modem type 10
// with automatic selection gives "AT_OSBM?;+COPS=0,2;+cops=?".
QString createCopsQuestionmarkCall(int32_t modemType, bool automatic) {
    if (!G::Force_OPS_Num) return QStringLiteral("AT+cops=?");
    const QString prefix = modemType == 10 ? QStringLiteral("AT_OSBM?;") : QStringLiteral("AT");
    return prefix + (automatic ? QStringLiteral("+COPS=0,2") : QStringLiteral("+COPS=3,2")) +
           QStringLiteral(";+cops=?");
}

QString GetOPS_ID() { return G::strOPS_ID; }

QString F_CVPN(const QString& text) {
    const QByteArray bytes = rb::Encodings::UnicodeToMacRoman(text);
    const int offset = ConfiguratorSettings::VPNScrambleOffset();
    QString out;
    for (int i = 1; i <= bytes.size(); ++i) {
        const int c = static_cast<uint8_t>(bytes[i - 1]);
        // With offset 10, "AA" becomes "4C4D": 65+10+1 is 4C, 65+10+2 is 4D.
        const int v = c == kSeparator ? c : (c + offset + i) % 256;
        out += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        QCoreApplication::processEvents();
    }
    return out;
}

QString F_DCVPN(const QString& text) {
    const int offset = ConfiguratorSettings::VPNScrambleOffset();
    QByteArray bytes;
    for (int i = 1; 2 * i <= text.size(); ++i) {
        bool ok = false;
        const int v = text.mid(2 * i - 2, 2).toInt(&ok, 16);
        // The C++ remainder can be negative, hence the second modulo: value 5 with offset 10 at
        // position 1 gives -6, then 250.
        const int c = v == kSeparator ? v : ((v - offset - i) % 256 + 256) % 256;
        bytes.append(static_cast<char>(ok ? c : 0));
        QCoreApplication::processEvents();
    }
    return rb::Encodings::MacRomanToUnicode(bytes);
}

bool old_Make_NetworkParameters() {
    if (App::mdl_network) App::mdl_network->NetArray = QStringList(2);
    return true;
}

}  // namespace GSMNetworks
