/*
 * Turns an accessor name stored in a report leaf into a call on the delegate. The table holds
 * pointers to the virtual operations, so the call lands in the delegate's own override. A new
 * accessor needs an entry here as well as its declaration, or its name is answered with nothing.
 */
#include "VTSKLSupportInfoProtocol.h"

#include <array>
#include <utility>

VTSKLSupportInfoProtocol::Answer performAccessor(VTSKLSupportInfoProtocol& delegate, std::string_view name) {
    using Accessor = VTSKLSupportInfoProtocol::Answer (VTSKLSupportInfoProtocol::*)();
    using P = VTSKLSupportInfoProtocol;
    // clang-format off
    static const std::array<std::pair<std::string_view, Accessor>, 15> accessors{{
        {"systemInfo", &P::systemInfo},
        {"vtnetmgrLog", &P::vtnetmgrLog},
        {"consoleLog", &P::consoleLog},
        {"systemLog", &P::systemLog},
        {"pppLog", &P::pppLog},
        {"sklCrashLog", &P::sklCrashLog},
        {"sklDeviceObserverCrashLog", &P::sklDeviceObserverCrashLog},
        {"sklMenuExtraCrashLog", &P::sklMenuExtraCrashLog},
        {"vtnetmgrCrashLog", &P::vtnetmgrCrashLog},
        {"sklConfiguratorCrashLog", &P::sklConfiguratorCrashLog},
        {"connectionInfo", &P::connectionInfo},
        {"profilesInfo", &P::profilesInfo},
        {"sklInfo", &P::sklInfo},
        {"descriptionInfo", &P::descriptionInfo},
        {"extensionsInfo", &P::extensionsInfo},
    }};
    // clang-format on
    for (const auto& [accessorName, accessor] : accessors)
        if (accessorName == name) return (delegate.*accessor)();
    // An unknown name counts as "no data" and not as an error, so one odd leaf does not stop the
    // others.
    return std::nullopt;
}
