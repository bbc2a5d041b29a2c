#include "OperatorDisplay.h"

#include "DBCommunicator.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "NetworkOperator.h"

#include <QtDebug>

namespace OperatorDisplay {

namespace {
OperatorPtr lookUp(const QString& opsid) {
    if (!GlobalDBProperties::dbComm) return nullptr;
    try {
        return GlobalDBProperties::dbComm->getRealOperator(opsid);
    } catch (const std::exception& e) {
        qWarning("OperatorDisplay: operator %s not looked up: %s", qPrintable(opsid), e.what());
        return nullptr;
    }
}
}  // namespace

QString prettyOps(const QString& opsid) {
    const OperatorPtr op = lookUp(opsid);
    if (!op) return opsid;
    namespace G = GlobalsAndUtils;
    const QString country = op->country() ? op->country()->countryNameShort() : QString();
    return country + QStringLiteral(" ") + op->name() + G::PKT + G::KL + QStringLiteral("ID: ") + opsid + G::KR;
}

QString listBoxText(const QString& opsid) {
    const OperatorPtr op = lookUp(opsid);
    return op ? op->getStringRepresentationForListBox() : opsid;
}

}  // namespace OperatorDisplay
