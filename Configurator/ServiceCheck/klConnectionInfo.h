#pragma once
// The connection record of one SIM: what the modem link learns of its operator.
#include <QString>

class klConnectionInfo {
  public:
    QString SimCardIMI;
    QString Cops;
    // The operator id of the last manual selection; "<StateToSet>" + id while pending.
    QString manualSelectedNetwork;
    QString OpsID;

    // The operator id of Cops: its first 5- or 6-digit run.
    void retrieveOpsIDFromCops();
};
