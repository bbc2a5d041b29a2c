#include "GSMNetworks.h"

#include "Communication.h"
#include "GlobalsAndUtils.h"

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

void Check_Netzdienst() {
    G::FirstRun = 0;
    Communication::SetBefehl(0, QStringLiteral("GSMNetworks.Check_Netzdienst()"));
}

QString createCopsQuestionmarkCall(int32_t modemType, bool automatic) {
    if (!G::Force_OPS_Num) return QStringLiteral("AT+cops=?");
    const QString prefix = modemType == 10 ? QStringLiteral("AT_OSBM?;") : QStringLiteral("AT");
    return prefix + (automatic ? QStringLiteral("+COPS=0,2") : QStringLiteral("+COPS=3,2")) + QStringLiteral(";+cops=?");
}

void get_ops() { G::OPS_Name = Communication::EmpfString; }

}  // namespace GSMNetworks
