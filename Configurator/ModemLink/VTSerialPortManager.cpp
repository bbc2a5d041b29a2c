/*
 * Keeps one record per port type and ranks only on reading, so the order in which types are stored
 * does not matter.
 */
#include "VTSerialPortManager.h"

#include "ModulUtils.h"

void VTSerialPortManager::appendSerialInfo(std::shared_ptr<VTSerialPortInfo> info) {
    const int32_t type = info->portType;
    serialportInfos[type] = std::move(info);
}

std::shared_ptr<VTSerialPortInfo> VTSerialPortManager::getPortWithHighestPriority() const {
    if (serialportInfos.empty()) return nullptr;
    const auto typed = [this](int32_t type) {
        auto found = serialportInfos.find(type);
        return found == serialportInfos.end() ? nullptr : found->second;
    };
    // Types 2 and 5 together give 5, while types 1 and 5 give 1.
    if (typed(5) && !typed(1)) return typed(5);
    for (int32_t type : {1, 2, 3, 4})
        if (auto info = typed(type)) return info;
    // Reached only when no stored type lies within 1 to 5.
    ModulUtils::debugmsg(QStringLiteral("ups unexpected error in the serialportmanager"));
    return nullptr;
}
