#pragma once
// Base of every command handler of the daemon: the request's records by id, the client whose
// request is handled and the request's command props.
#include "VTNetAbstractCommand.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct VTNetClient;

class VTNetAbstractCommandSrv : public vtnetmgr_command::VTNetAbstractCommand {
  public:
    // Walks the request of the VTNetClient given; always 0.
    int addParam(void* client) override;

    std::optional<std::string> getStringParam(VTNetParams id) const;
    std::optional<int32_t> getNumberParam(VTNetParams id) const;
    std::optional<std::vector<std::string>> getStringArrayParam(VTNetParams id) const;

    // The request may act for the users it names: a user id (record 18) must be the caller's own
    // and a user name (record 17) a plain account name of the caller, unless the caller is root.
    bool isRequestUserAllowed() const;

    uint16_t commandProps() const { return commandProps_; }

  protected:
    std::map<uint32_t, VTNetParam> params_;
    VTNetClient* client_ = nullptr;
    uint16_t commandProps_ = 0;
};
