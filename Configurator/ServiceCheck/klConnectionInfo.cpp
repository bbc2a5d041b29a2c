/*
 * Derives the operator id by pattern, leaving it empty when Cops holds none.
 */
#include "klConnectionInfo.h"

#include <QRegularExpression>

void klConnectionInfo::retrieveOpsIDFromCops() {
    // The lookarounds reject longer digit runs: 15 digits in a row give no id.
    static const QRegularExpression id(QStringLiteral("(?<![0-9])[0-9]{5,6}(?![0-9])"));
    const auto m = id.match(Cops);
    OpsID = m.hasMatch() ? m.captured(0) : QString();
}
