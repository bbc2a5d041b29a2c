#pragma once
// Per-user values kept in the profile store beside the profiles: the GSM network information last
// read ("/Application Info/GSM Network Info") and the last session GUID per SIM
// ("/Application Info/<IMSI>"). Values are read and written inside a session; failures raise
// fnd::VTException.
#include "PropertyList.h"
#include "VTException.h"
#include "VTRegistry.h"

#include <QString>

#include <functional>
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
    // The same keys, read back at once in this process but written to the file later, so that the
    // caller does not wait for the disk (vtRegistrySetValuesLater). A failure known at once raises as
    // setDictionary's does; the failure of the later write, with the same text, goes to `failed` on
    // the write queue's thread.
    using WriteFailed = std::function<void(const fnd::VTException& failure)>;
    void setDictionaryLater(const fnd::PlistValue::Dictionary& dictionary, const QString& path, WriteFailed failed);

    std::optional<QString> lastSessionGUID();
    void updateCurrSessionGUID(const std::optional<QString>& guid);
    void updateLastSessionGUID();

  private:
    void store(const VTRegistryValues& values);
    void checkSession() const;

    VTRegistryRef repRef_ = nullptr;
};
