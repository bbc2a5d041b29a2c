#pragma once
// The connection record of one SIM as the modem link uses it, until the network service
// check's own class takes its place.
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
