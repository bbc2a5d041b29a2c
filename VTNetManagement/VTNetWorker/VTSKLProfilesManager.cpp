/*
 * Keeps one shared, counted connection to the profile store and the table of open profile handles.
 * Opening a profile takes a store reference which its close gives back, while short queries hold
 * one through a scoped StoreReference; the store closes when the last reference goes. The default
 * profile is a link in the store holding a name, with a pointer to the open handle as a shortcut.
 * Searches read the whole profile tree once and then compare single properties by path.
 */
#include "VTSKLProfilesManager.h"

#include "DamagedFile.h"
#include "Exceptions.h"
#include "StandardFolders.h"
#include "VTException.h"
#include "VTSKLProfile.h"

namespace {

// These three live outside the manager object, so an observer or an untold path survives release()
// and the next getInstance().
VTSKLProfilesManager* instance = nullptr;
VTSKLProfilesManager::SetAsideObserver setAsideObserver;
std::optional<QString> untoldSetAside;  // a store set aside before anyone observed
const std::string kProfiles = "/Connection Profiles";
// Holds the name of the default profile. It lies below kProfiles, so walk has to skip "Default",
// and removeAll deletes the link along with the profiles.
const std::string kDefaultLink = "/Connection Profiles/Default/_LINK_";

// The store is open while the object lives.
class StoreReference {
  public:
    explicit StoreReference(VTSKLProfilesManager& m) : manager_(m), store_(m.openRepository()) {}
    // closeRepository can throw, and a destructor is noexcept unless told otherwise; without this
    // the exception would end the program.
    ~StoreReference() noexcept(false) { manager_.closeRepository(store_); }
    VTRegistryRef get() const { return store_; }

  private:
    VTSKLProfilesManager& manager_;
    VTRegistryRef store_;
};

}  // namespace

void throwStoreError(int code) { throw fnd::VTException(code, vtRegistryErrorText(code)); }

void throwOnStoreError(VTRegistryRef store) {
    if (const int code = vtRegistryError(store)) throwStoreError(code);
}

VTSKLProfilesManager* VTSKLProfilesManager::getInstance() {
    if (!instance) instance = new VTSKLProfilesManager;
    return instance;
}

// Ignores null and pointers other than the current instance. Profile handles still open are
// deleted with the manager, so they must not be used or closed afterwards.
void VTSKLProfilesManager::release(VTSKLProfilesManager* manager) {
    if (!manager || manager != instance) return;
    delete instance;
    instance = nullptr;
}

VTSKLProfilesManager::~VTSKLProfilesManager() {
    for (auto& [name, profile] : openProfiles_) delete profile;
    // Profiles deleted above did not give back their store references, so the store is closed
    // again until it no longer reports any.
    while (store_ && vtRegistryClose(store_) == kVTRegistryStillReferenced) {
    }
}

const void* VTSKLProfilesManager::keyCredentialsCallback(size_t* length, void*) {
    // Static, because the returned pointer must outlive the call; the next call assigns the string
    // anew.
    static std::string password;
    password = fnd::environmentSetting("SKL_REPOSITORY_PASSWORD", "tobhqwemzpfcdgja");
    *length = password.size();
    return password.data();
}

VTRegistryRef VTSKLProfilesManager::openRepository(const QString& fileName) {
    // With a store already open the file name is not looked at: the caller gets another reference
    // to that store.
    if (store_) return vtRegistryRetain(store_);
    const auto create = [&] {
        return vtRegistryCreate(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder, repositorySubfolder(),
                                fileName.toUtf8().constData(), keyCredentialsCallback);
    };
    store_ = create();
    // A store that can never be read again is set aside, and the user starts afresh without profiles.
    if (!store_ && vtRegistryIsDamage(vtRegistryError(nullptr))) {
        const std::string path = vtRegistryPath(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder,
                                                repositorySubfolder(), fileName.toUtf8().constData());
        const posixfile::SetAside aside =
            posixfile::setAside(path, "profile repository", vtRegistryErrorText(vtRegistryError(nullptr)));
        VT_ERROR(aside.text.c_str());
        if (aside.moved) {
            store_ = create();
            const QString moved = QString::fromStdString(aside.path);
            if (setAsideObserver)
                setAsideObserver(moved);
            else
                untoldSetAside = moved;
        }
    }
    if (!store_) throwStoreError(vtRegistryError(nullptr));
    return store_;
}

void VTSKLProfilesManager::observeSetAside(SetAsideObserver observer) {
    setAsideObserver = std::move(observer);
    if (!setAsideObserver || !untoldSetAside) return;
    const QString moved = *untoldSetAside;
    // Cleared before the call, so the path is told once even if the observer throws or registers
    // again.
    untoldSetAside.reset();
    setAsideObserver(moved);
}

void VTSKLProfilesManager::closeRepository(const void* handle) {
    // A handle that is not the current store is ignored, as is a close when nothing is open.
    if (!store_ || handle != store_) return;
    switch (vtRegistryClose(store_)) {
    // The last reference is gone; a null store_ makes the next openRepository open the store anew.
    case 0: store_ = nullptr; break;
    case kVTRegistryStillReferenced: break;
    default: VT_THROW("Fatal error!!! Error close repository");
    }
}

bool VTSKLProfilesManager::isRepositoryExists(const QString& fileName) const {
    return vtRegistryIsExistsEx(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder, repositorySubfolder(),
                                fileName.toUtf8().constData());
}

QString VTSKLProfilesManager::getErrorMessage() const { return QString::fromUtf8(vtRegistryErrorStr(store_)); }

// Builds, for example, "/Connection Profiles/home/Device/DeviceID" from "home" and
// "Device/DeviceID". Entries are not erased while the manager lives and std::map does not move its
// nodes, which is why a reference can be returned.
const QString& VTSKLProfilesManager::getPath(const QString& profile, const QString& property) {
    auto key = std::make_pair(profile, property);
    auto it = pathCache_.find(key);
    if (it == pathCache_.end())
        it = pathCache_.emplace(key, QString::fromStdString(kProfiles) + "/" + profile + "/" + property).first;
    return it->second;
}

// Users of the same name share one handle. Opening writes nothing, so a name without stored
// properties also yields a handle; its properties appear with the first setter.
VTSKLProfile* VTSKLProfilesManager::open(const QString& name) {
    // A slash would make the name address another part of the store.
    if (name.isNull() || name.contains('/')) VT_THROW("Profile name not valid");
    const std::string key = name.toStdString();
    if (auto it = openProfiles_.find(key); it != openProfiles_.end()) {
        // Makes a handle usable again after its profile was removed, also for those who already
        // hold it.
        it->second->validProfile(true);
        return it->second->retain();
    }
    VTRegistryRef store = openRepository();
    auto* profile = new VTSKLProfile(name, store, this);
    openProfiles_.emplace(key, profile);
    // Notes when the opened profile is the one the link names, so later questions about the
    // default need no read of the store.
    if (const std::optional<fnd::PlistValue> link = vtRegistryCopyValue(store, kDefaultLink);
        link && link->stringValue() == key)
        defaultProfile_ = profile;
    return profile;
}

VTSKLProfile* VTSKLProfilesManager::open() {
    if (defaultProfile_) return defaultProfile_->retain();
    const std::optional<QString> name = copyDefaultProfileName();
    if (!name) VT_THROW("Default profile does not exists");
    return open(*name);
}

void VTSKLProfilesManager::setDefault(VTSKLProfile& profile) {
    if (defaultProfile_ && defaultProfile_->name_ == profile.getProfileName()) return;
    vtRegistrySetValue(profile.store_, kDefaultLink, profile.getProfileName().toStdString());
    throwOnStoreError(profile.store_);
    // Set only after the write has succeeded, so the pointer does not run ahead of the stored
    // link.
    defaultProfile_ = &profile;
}

bool VTSKLProfilesManager::changeDefault(const QString& name) {
    if (defaultProfile_ && defaultProfile_->name_ == name) return true;
    // The new name may have no open handle, so the pointer is dropped and the stored link decides.
    // This also holds if the write below throws.
    defaultProfile_ = nullptr;
    StoreReference store(*this);
    const int written = vtRegistrySetValue(store.get(), kDefaultLink, name.toStdString());
    throwOnStoreError(store.get());
    return written != 0;
}

std::optional<QString> VTSKLProfilesManager::copyDefaultProfileName() {
    if (defaultProfile_) return defaultProfile_->name_;
    // Asked first, so that a mere question does not go through openRepository, which creates a
    // store.
    if (!isRepositoryExists()) return std::nullopt;
    StoreReference store(*this);
    const std::optional<fnd::PlistValue> link = vtRegistryCopyValue(store.get(), kDefaultLink);
    if (!link || !link->isString()) return std::nullopt;
    return QString::fromStdString(link->stringValue());
}

bool VTSKLProfilesManager::isDefault(const QString& name) {
    if (defaultProfile_) return defaultProfile_->name_ == name;
    const std::optional<QString> current = copyDefaultProfileName();
    return current && *current == name;
}

bool VTSKLProfilesManager::isDefault(const VTSKLProfile& profile) { return isDefault(profile.getProfileName()); }

template <class Visit>
void VTSKLProfilesManager::walk(const fnd::PlistValue::Dictionary* criteria, Visit visit) {
    StoreReference store(*this);
    const std::optional<fnd::PlistValue> profiles = vtRegistryCopyValue(store.get(), kProfiles);
    if (!profiles) return;
    for (const auto& [name, subtree] : profiles->dictValue()) {
        if (name == "Default") continue;
        bool matches = true;
        const QString profile = QString::fromStdString(name);
        // Null criteria become an empty dictionary, so the loop does not run and the profile
        // matches. Otherwise each key is a property key such as "Device/DeviceID", and its value
        // must be present and equal.
        for (const auto& [key, wanted] : criteria ? *criteria : fnd::PlistValue::Dictionary{}) {
            const std::optional<fnd::PlistValue> value =
                vtRegistryCopyValue(store.get(), getPath(profile, QString::fromStdString(key)).toStdString());
            if (!value || !(*value == wanted)) {
                matches = false;
                break;
            }
        }
        if (matches && !visit(profile)) return;
    }
}

std::optional<QString> VTSKLProfilesManager::find(const fnd::PlistValue::Dictionary* criteria) {
    // Needed because walk would treat null as matching every profile. An empty dictionary does
    // match, and gives the first profile walked.
    if (!criteria) return std::nullopt;
    std::optional<QString> found;
    walk(criteria, [&found](const QString& name) {
        found = name;
        return false;
    });
    return found;
}

// Answers nullopt when the store has no profile tree at all, and an empty list when the tree is
// there but nothing matches.
std::optional<QStringList> VTSKLProfilesManager::findAndCopyAll(const fnd::PlistValue::Dictionary* criteria) {
    std::optional<QStringList> names;
    {
        StoreReference store(*this);
        if (!vtRegistryContainsKey(store.get(), kProfiles)) return std::nullopt;
    }
    names.emplace();
    walk(criteria, [&names](const QString& name) {
        names->append(name);
        return true;
    });
    return names;
}

bool VTSKLProfilesManager::remove(VTSKLProfile& profile) { return profile.remove(); }

bool VTSKLProfilesManager::removeAll() {
    StoreReference store(*this);
    if (!vtRegistryRemoveKey(store.get(), kProfiles)) return false;
    // The handles stay allocated, as their users still have to close them; until their name is
    // opened again, property access throws.
    for (auto& [name, profile] : openProfiles_) profile->validProfile(false);
    defaultProfile_ = nullptr;
    return true;
}

bool VTSKLProfilesManager::isProfileExists(const QString& name) {
    if (!isRepositoryExists()) return false;
    StoreReference store(*this);
    const std::optional<fnd::PlistValue> profiles = vtRegistryCopyValue(store.get(), kProfiles);
    return profiles && profiles->contains(name.toStdString());
}

bool VTSKLProfilesManager::isProfileExists() { return isRepositoryExists() && copyDefaultProfileName().has_value(); }

void VTSKLProfilesManager::profileClosed(VTSKLProfile* profile) {
    if (profile->retainCount_ > 0) return;
    // Both pointers to the handle are dropped before the delete, which must come after name_ has
    // been read.
    openProfiles_.erase(profile->name_.toStdString());
    if (defaultProfile_ == profile) defaultProfile_ = nullptr;
    delete profile;
}

// Throws when no default profile is stored; otherwise it holds one reference until the destructor
// closes it.
VTSKLDefaultProfile::VTSKLDefaultProfile() : profile(VTSKLProfilesManager::getInstance()->open()) {}

VTSKLDefaultProfile::~VTSKLDefaultProfile() noexcept(false) { profile->close(); }
