#pragma once
// The process's store of connection profiles: the user's keyed store "skerrylink.rep" in the
// subfolder "skerrylink" of the Application Support folder, the default profile and the search.
// Every failure is thrown as an fnd::VTException; a store failure carries the store's error code
// and its text.
#include "PropertyList.h"
#include "VTRegistry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

class VTSKLProfile;

// A failure of the profile store: its code with the store's text of it.
[[noreturn]] void throwStoreError(int code);
// Throws the store's last failure, when there is one.
void throwOnStoreError(VTRegistryRef store);

class VTSKLProfilesManager {
  public:
    static VTSKLProfilesManager* getInstance();
    static void release(VTSKLProfilesManager* manager);

    // The store's password (a setting: SKL_REPOSITORY_PASSWORD, shipped "tobhqwemzpfcdgja").
    static const void* keyCredentialsCallback(size_t* length, void* context);
    static const char* repositorySubfolder() { return "skerrylink"; }
    static const char* repositoryFileName() { return "skerrylink.rep"; }

    // A store file that is damaged (not a store, not opening with the password, too large) is set
    // aside as "<file>.damaged-<UTC time>" with a log line, and an empty store takes its place.
    VTRegistryRef openRepository(const QString& fileName = repositoryFileName());
    // Who tells the user of a store set aside: called with the path it was moved to, at once
    // for one set aside before it was given.
    using SetAsideObserver = std::function<void(const QString& asidePath)>;
    static void observeSetAside(SetAsideObserver observer);
    void closeRepository(const void* handle);
    bool isRepositoryExists(const QString& fileName = repositoryFileName()) const;
    QString getErrorMessage() const;
    const QString& getPath(const QString& profile, const QString& property);

    VTSKLProfile* open(const QString& name);
    VTSKLProfile* open();
    void setDefault(VTSKLProfile& profile);
    bool changeDefault(const QString& name);
    std::optional<QString> copyDefaultProfileName();
    bool isDefault(const QString& name);
    bool isDefault(const VTSKLProfile& profile);
    // Criteria: property keys and the values a profile must hold; null criteria find nothing
    // (and list every profile for findAndCopyAll).
    std::optional<QString> find(const fnd::PlistValue::Dictionary* criteria);
    std::optional<QStringList> findAndCopyAll(const fnd::PlistValue::Dictionary* criteria);
    bool remove(VTSKLProfile& profile);
    bool removeAll();
    bool isProfileExists(const QString& name);
    bool isProfileExists();
    void profileClosed(VTSKLProfile* profile);

  private:
    VTSKLProfilesManager() = default;
    ~VTSKLProfilesManager();
    // Walks the profiles (without "Default") until `visit` answers false.
    template <class Visit>
    void walk(const fnd::PlistValue::Dictionary* criteria, Visit visit);

    VTSKLProfile* defaultProfile_ = nullptr;
    std::map<std::string, VTSKLProfile*> openProfiles_;
    std::map<std::pair<QString, QString>, QString> pathCache_;
    VTRegistryRef store_ = nullptr;
};

// The default profile, open while the object lives; a failing close raises as close does.
class VTSKLDefaultProfile {
  public:
    VTSKLDefaultProfile();
    ~VTSKLDefaultProfile() noexcept(false);
    VTSKLDefaultProfile(const VTSKLDefaultProfile&) = delete;
    VTSKLDefaultProfile& operator=(const VTSKLDefaultProfile&) = delete;

    VTSKLProfile* const profile;
};
