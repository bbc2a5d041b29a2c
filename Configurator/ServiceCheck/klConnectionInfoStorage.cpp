/*
 * Keeps one shared record per SIM in a list, ignoring null.
 */
#include "klConnectionInfoStorage.h"

#include "Text.h"

void klConnectionInfoStorage::insertConnectionInfo(const std::shared_ptr<klConnectionInfo>& info) {
    if (!info) return;
    for (auto& stored : mInfos) {
        if (rb::SameText(stored->SimCardIMI, info->SimCardIMI)) {
            // The new record takes over the old one's list position.
            stored = info;
            return;
        }
    }
    mInfos.append(info);
}
