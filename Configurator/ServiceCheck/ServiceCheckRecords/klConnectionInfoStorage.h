#pragma once
// The connection records of the SIMs met in this run, one per IMSI, and their settings
// file "VTTSConnectionInfos.res" in the Specific folder: one line "ConnectionInfo" + index
// per record with its scrambled record text, and "ConnectionInfoCount", the index appended
// last. The file is plain name=value text, owner-only because it names the SIMs.
#include "Preferences.h"
#include "klConnectionInfo.h"

#include <QList>
#include <memory>

class klConnectionInfoStorage : public Preferences {
  public:
    klConnectionInfoStorage();

    // Loads the file's lines into the items; the records of earlier runs are not rebuilt.
    void readConnectioninfoStorage();
    // Writes the file when this run holds a record; otherwise the file stays as it was.
    void writeConnectioninfostorage();
    // The record of that IMSI (letter case ignored); null when there is none.
    std::shared_ptr<klConnectionInfo> getConnectionInfo(const QString& imsi) const;
    // Replaces the record of the same IMSI, else appends it; its line is set in place, so a
    // name never has two lines. The record itself is kept, not a copy.
    void insertConnectionInfo(const std::shared_ptr<klConnectionInfo>& info);

    QList<std::shared_ptr<klConnectionInfo>> Connections;
    QString ConstVarCountName = QStringLiteral("ConnectionInfoCount");
    QString ConstItemName = QStringLiteral("ConnectionInfo");
};
