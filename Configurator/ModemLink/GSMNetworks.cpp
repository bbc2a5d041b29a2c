#include "GSMNetworks.h"

#include "App.h"
#include "Communication.h"
#include "GlobalsAndUtils.h"
#include "klConnectionInfo.h"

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

void get_ops() {
    if (!App::ConnectionInfo) App::ConnectionInfo = std::make_shared<klConnectionInfo>();
    App::ConnectionInfo->Cops = Communication::EmpfString;
    App::ConnectionInfo->retrieveOpsIDFromCops();
}

}  // namespace GSMNetworks
