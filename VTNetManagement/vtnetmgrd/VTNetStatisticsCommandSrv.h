#pragma once
// The statistics request: the live row of a session, or the requesting user's stored slices
// folded into one row, with the live part not stored yet merged in.
#include "VTNetAbstractCommandSrv.h"
#include "VTNetIfSessionData.h"

#include <optional>
#include <string>

class VTSessionsManager;
class VTNetAbstractStorageFactory;

class VTNetStatisticsCommandSrv : public VTNetAbstractCommandSrv {
  public:
    explicit VTNetStatisticsCommandSrv(VTSessionsManager* manager) : manager_(manager) {}
    int addParam(void* client) override;
    // 0 with the row in getReturnValue(), else the failure code.
    int exec() override;
    void* getReturnValue() override { return result_ ? &*result_ : nullptr; }

  private:
    bool isStoredRequest() const { return intervalStart_ || intervalEnd_ || sessionGUID_; }
    bool mayReadStorage() const;
    int readStorage();
    void addConditions(VTNetAbstractStorageFactory& storage) const;
    void mergeLiveSession();

    VTSessionsManager* manager_;
    std::optional<std::string> deviceName_;
    std::optional<std::string> serviceId_;
    std::optional<VTNetIfSessionData> result_;
    std::optional<uint32_t> intervalStart_;
    std::optional<uint32_t> intervalEnd_;
    std::optional<std::string> sessionGUID_;
    uint32_t userId_ = 0;
    std::optional<std::string> userName_;
    std::optional<std::string> additionalInfo_;
};
