#pragma once
// The devices whose unsolicited result codes the kit notes, and the codes in what a modem sent
// between two commands.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gsmkit {

void watchUnsolicited(const QString& deviceName);
bool unsolicitedWatched(const QString& deviceName);
// The code of each line: the text before its ':' ("+CREG", "^RSSI", "*EMWI") or the whole
// line ("RING"), printable characters only, at most 16; blank lines give none.
QStringList unsolicitedCodes(const QByteArray& received);

}  // namespace gsmkit
