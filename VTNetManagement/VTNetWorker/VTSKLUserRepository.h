#pragma once
// Per-user values kept in the profile store beside the profiles: the GSM network information last
// read ("/Application Info/GSM Network Info") and the last session GUID per SIM
// ("/Application Info/<IMSI>"). Values are read and written inside a session; failures raise
// fnd::VTException.
#include "PropertyList.h"
#include "VTRegistry.h"

#include <QString>

#include <memory>
#include <optional>

class VTSKLUserRepository {
  public:
    static std::unique_ptr<VTSKLUserRepository> sharedUserRepository();
    // Deletes the user's store file with every profile and value in it.
    static bool removeSharedUserRepository();

    VTSKLUserRepository() = default;
    ~VTSKLUserRepository();
    VTSKLUserRepository(const VTSKLUserRepository&) = delete;
    VTSKLUserRepository& operator=(const VTSKLUserRepository&) = delete;

    bool beginSession();
    bool endSession();
    std::optional<fnd::PlistValue> valueForPath(const QString& path);
    void setValue(const fnd::PlistValue& value, const QString& path);
    void setDictionary(const fnd::PlistValue::Dictionary& dictionary, const QString& path);

    std::optional<QString> lastSessionGUID();
    void updateCurrSessionGUID(const std::optional<QString>& guid);
    void updateLastSessionGUID();

  private:
    void store(const VTRegistryValues& values);

    VTRegistryRef repRef_ = nullptr;
};
