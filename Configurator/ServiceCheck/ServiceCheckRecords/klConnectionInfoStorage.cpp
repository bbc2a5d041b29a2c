/*
 * Holds the SIM records in memory and mirrors each one as a scrambled settings item. Inserting
 * updates both the list and the items; the file changes only when writeConnectioninfostorage runs.
 */
#include "klConnectionInfoStorage.h"

#include "CryptUtils.h"
#include "GlobalsAndUtils.h"
#include "Text.h"

klConnectionInfoStorage::klConnectionInfoStorage()
    : Preferences(QStringLiteral("VTTSConnectionInfos.res"), GlobalsAndUtils::Ordner_Specific) {
    filePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

void klConnectionInfoStorage::readConnectioninfoStorage() { read(); }

void klConnectionInfoStorage::writeConnectioninfostorage() {
    if (!Connections.isEmpty()) write();
}

std::shared_ptr<klConnectionInfo> klConnectionInfoStorage::getConnectionInfo(const QString& imsi) const {
    for (const auto& record : Connections)
        if (rb::SameText(record->SimCardIMI, imsi)) return record;
    return nullptr;
}

void klConnectionInfoStorage::insertConnectionInfo(const std::shared_ptr<klConnectionInfo>& info) {
    if (!info) return;
    qsizetype index = 0;
    while (index < Connections.size() && !rb::SameText(Connections.at(index)->SimCardIMI, info->SimCardIMI)) ++index;
    // Decided before the append, which changes the size; index then names the new record's item.
    const bool appended = index == Connections.size();
    if (appended)
        Connections.append(info);
    else
        Connections[index] = info;
    // The item holds the record's text as of now: later changes to the shared record need another
    // insert. A third record gives ConnectionInfo2 and a count item of 2.
    changeItem(ConstItemName + QString::number(index), CryptUtils::F_CryptString(info->toString()));
    if (appended) changeItem(ConstVarCountName, QString::number(index));
}
