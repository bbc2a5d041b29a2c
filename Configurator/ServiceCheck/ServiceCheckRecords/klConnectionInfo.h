#pragma once
// The record of one SIM and its network: the IMSI, the modem's operator and registration
// answers, the operator id derived from them and what the user picked by hand.
#include <QString>
#include <QStringList>
#include <memory>

class NetworkOperator;

class klConnectionInfo {
  public:
    QString SimCardIMI;
    // The "+COPS:" line (roaming check) or the bare operator digits (answer recording).
    QString Cops;
    // The "+CREG:" line.
    QString creg;
    // The operator id derived from Cops, an operator name for a name answer, or empty.
    QString opsid;
    // Nothing in the program adds to it.
    QStringList ReachableNetworks;
    // The operator id of the last manual selection; "<StateToSet>" + id while pending.
    QString manualSelectedNetwork;
    // The database operator of opsid, set by getActiveNetworkToDisplay.
    std::shared_ptr<const NetworkOperator> currOperator;

    // Fills the record from a record text (the inverse of toString); empty fields keep the
    // record's values, opsid is derived again.
    void init(const QString& text);
    // IMSI, operator answer and registration answer, each followed by ";".
    QString toString() const;
    // The list-box text of the database operator of opsid; empty when there is none.
    QString getActiveNetworkToDisplay();
    // Removes the double quotes from Cops and derives opsid from it.
    void retrieveOpsIDFromCops();
    // Registered and roaming: the registration answer's state is 5.
    bool IsInRoaming() const;
};
