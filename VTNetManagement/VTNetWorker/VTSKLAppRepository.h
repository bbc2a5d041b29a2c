#pragma once
// An application bundle's read-only repository: which application type it is, which hooks run
// at which activities and the names of some resources. VTSKLAppRepository reads the enciphered
// form through the keyed store, whose key comes from a keychain's password; VTAppRepository
// answers from a plain XML property list when the bundle has one. Failures raise fnd::VTException.
#include "ApplicationBundle.h"
#include "PropertyList.h"
#include "VTRegistry.h"

#include <QString>

#include <optional>

class VTSecKeychain;

class VTSKLAppRepository {
  public:
    explicit VTSKLAppRepository(const ApplicationBundle& bundle);
    VTSKLAppRepository();  // the main bundle
    static VTSKLAppRepository fromBundleWithIdentifier(const QString& identifier);
    static VTSKLAppRepository fromBundleWithPath(const QString& path);
    virtual ~VTSKLAppRepository();
    VTSKLAppRepository(VTSKLAppRepository&& other) noexcept;
    VTSKLAppRepository(const VTSKLAppRepository&) = delete;
    VTSKLAppRepository& operator=(const VTSKLAppRepository&) = delete;

    // A dotted key path that finds nothing is tried again with "/" for every ".".
    virtual std::optional<fnd::PlistValue> getRepositoryValueForPath(const QString& path) const;
    virtual std::optional<fnd::PlistValue> copyRepositoryValueForPath(const QString& path) const;
    int64_t getAppType() const;
    bool isSingleKonfigEdition() const;
    virtual std::optional<fnd::PlistValue> copyHooks() const;
    std::optional<QString> getHookNameAfterStartedConnect() const;
    std::optional<QString> getHookNameAfterGetNetworkInfo() const;
    std::optional<QString> getHookNameTuneMainMenu() const;
    std::optional<QString> getHookNameTuneConnectionProfile() const;
    std::optional<QString> getConfiguratorAppName() const;
    std::optional<QString> copyLocalizableTableName() const;

    // Enciphers a plain repository file in place with the key of the keychain at keychainPath.
    static void encryptAppRepository(const QString& filePath, const QString& keychainPath);
    // The store's key callback; the context is a keychain to use, or null to choose one.
    static const void* repositoryKey(size_t* length, void* keychain);

  protected:
    struct Unopened {};
    explicit VTSKLAppRepository(Unopened) {}
    void openStore(const ApplicationBundle& bundle);
    std::optional<QString> textAt(const QString& path, bool copy) const;
    int64_t integerAt(const QString& path) const;

    VTRegistryRef repositoryRef = nullptr;
};

class VTAppRepository : public VTSKLAppRepository {
  public:
    explicit VTAppRepository(const ApplicationBundle& bundle);
    VTAppRepository();
    static VTAppRepository fromBundleWithIdentifier(const QString& identifier);
    static VTAppRepository fromBundleWithPath(const QString& path);
    VTAppRepository(VTAppRepository&&) noexcept = default;

    std::optional<fnd::PlistValue> getRepositoryValueForPath(const QString& path) const override;
    std::optional<fnd::PlistValue> copyRepositoryValueForPath(const QString& path) const override;
    std::optional<fnd::PlistValue> copyHooks() const override;

  private:
    std::optional<fnd::PlistValue> _repositoryDict;
};
