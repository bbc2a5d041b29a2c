#pragma once
// The accessors that fill the leaves of a support report. A leaf stores its accessor's name, so the
// names belong to the file format; performAccessor maps a name to its operation.
#include <optional>
#include <string_view>

#include "PropertyList.h"

class VTSKLSupportInfoProtocol {
  public:
    using Answer = std::optional<fnd::PlistValue>;  // nothing: no data

    virtual ~VTSKLSupportInfoProtocol() = default;
    virtual Answer systemInfo() = 0;
    virtual Answer vtnetmgrLog() = 0;
    virtual Answer consoleLog() = 0;
    virtual Answer systemLog() = 0;
    virtual Answer pppLog() = 0;
    virtual Answer sklCrashLog() = 0;
    virtual Answer sklDeviceObserverCrashLog() = 0;
    virtual Answer sklMenuExtraCrashLog() = 0;
    virtual Answer vtnetmgrCrashLog() = 0;
    virtual Answer sklConfiguratorCrashLog() = 0;
    virtual Answer connectionInfo() = 0;
    virtual Answer profilesInfo() = 0;
    virtual Answer sklInfo() = 0;
    virtual Answer descriptionInfo() = 0;
    virtual Answer extensionsInfo() = 0;
};

// The answer of the accessor of that name; nothing for a name the protocol does not have.
VTSKLSupportInfoProtocol::Answer performAccessor(VTSKLSupportInfoProtocol& delegate, std::string_view name);

// What the document asks the collectors beyond the protocol (the agent manager answers it).
class VTSKLSupportInfoCollectors : public VTSKLSupportInfoProtocol {
  public:
    // The profiles in their saving form: full details, enciphered.
    virtual Answer extendedProfilesInfo() = 0;
    // Forgets the access code, so that it is asked for again before profile details are shown.
    virtual void clearKeyBuffer() = 0;
    // The description belongs to the document, never to the collectors.
    Answer descriptionInfo() override { return std::nullopt; }
};
