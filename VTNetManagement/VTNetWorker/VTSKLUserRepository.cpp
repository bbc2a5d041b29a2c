/*
 * Reads and writes values at slash-separated paths in the store file that the profiles manager
 * opens. A session holds the open handle: beginSession gets it, valueForPath and both setters
 * raise without it, and endSession or the destructor gives it back. The setters meet in store(),
 * which turns a failed write into an exception. The GUID routines tie the default profile to a
 * path made from its IMSI; the two updates open and close the session themselves, while
 * lastSessionGUID reads inside one that the caller has opened.
 */
#include "VTSKLUserRepository.h"

#include "VTException.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"

#include <cstdio>

namespace {

QString imsiPath(const QString& imsi) { return "/Application Info/" + imsi; }

}  // namespace

std::unique_ptr<VTSKLUserRepository> VTSKLUserRepository::sharedUserRepository() {
    return std::make_unique<VTSKLUserRepository>();
}

bool VTSKLUserRepository::removeSharedUserRepository() {
    const std::string path =
        vtRegistryPath(kVTRegistryUserDomain, kVTRegistryApplicationSupportFolder,
                       VTSKLProfilesManager::repositorySubfolder(), VTSKLProfilesManager::repositoryFileName());
    // std::remove also reports failure for a file that is not there, so true means that a file was
    // really deleted.
    return std::remove(path.c_str()) == 0;
}

VTSKLUserRepository::~VTSKLUserRepository() {
    // Closes a session still open, for instance when store() raised before endSession was reached.
    if (repRef_) VTSKLProfilesManager::getInstance()->closeRepository(repRef_);
}

bool VTSKLUserRepository::beginSession() {
    VTSKLProfilesManager* manager = VTSKLProfilesManager::getInstance();
    // No session opens without a store: repRef_ stays null, and a later read or write raises.
    if (!manager->isRepositoryExists()) return false;
    repRef_ = manager->openRepository();
    return true;
}

bool VTSKLUserRepository::endSession() {
    VTSKLProfilesManager* manager = VTSKLProfilesManager::getInstance();
    if (!manager->isRepositoryExists() || !repRef_) return false;
    manager->closeRepository(repRef_);
    // Null marks the session as closed, so the destructor does not close the same handle again.
    repRef_ = nullptr;
    return true;
}

std::optional<fnd::PlistValue> VTSKLUserRepository::valueForPath(const QString& path) {
    if (!repRef_) fnd::VTException::raise("Failed to get value for path. Repository session not opened");
    return vtRegistryCopyValue(repRef_, path.toStdString());
}

void VTSKLUserRepository::setValue(const fnd::PlistValue& value, const QString& path) {
    store({{path.toStdString(), value}});
}

// The keys go to the file in one write: each write is synced to disk, and the reading comes often.
void VTSKLUserRepository::setDictionary(const fnd::PlistValue::Dictionary& dictionary, const QString& path) {
    VTRegistryValues values;
    // With the path "/Application Info/GSM Network Info" the key "SimNumber" is stored at
    // "/Application Info/GSM Network Info/SimNumber".
    for (const auto& [key, value] : dictionary) values.emplace_back((path + "/").toStdString() + key, value);
    store(values);
}

void VTSKLUserRepository::store(const VTRegistryValues& values) {
    if (!repRef_) fnd::VTException::raise("Failed to store value for path. Repository session not opened");
    if (!vtRegistrySetValues(repRef_, values))
        fnd::VTException::raise(QString("Failed to store value for path. %1. Error code = %2")
                                    .arg(QString::fromUtf8(vtRegistryErrorStr(repRef_)))
                                    .arg(vtRegistryError(repRef_))
                                    .toStdString());
}

std::optional<QString> VTSKLUserRepository::lastSessionGUID() {
    if (!VTSKLProfilesManager::getInstance()->isProfileExists()) return std::nullopt;
    VTSKLDefaultProfile d;
    const std::optional<QString> imsi = d.profile->getIMSINumber();
    // The IMSI is the last part of the path; an empty one would name "/Application Info/" itself.
    if (!imsi || imsi->isEmpty()) return std::nullopt;
    const std::optional<fnd::PlistValue> guid = valueForPath(imsiPath(*imsi));
    if (!guid || !guid->isString()) return std::nullopt;
    return QString::fromStdString(guid->stringValue());
}

void VTSKLUserRepository::updateCurrSessionGUID(const std::optional<QString>& guid) {
    if (!VTSKLProfilesManager::getInstance()->isProfileExists()) return;
    VTSKLDefaultProfile d;
    if (!guid) return;
    // The profile gets the GUID even when it has no IMSI; only the copy under the SIM's path
    // depends on one.
    d.profile->setCurrConnectionSessionGUID(*guid);
    const std::optional<QString> imsi = d.profile->getIMSINumber();
    if (!imsi || imsi->isEmpty()) return;
    beginSession();
    setValue(guid->toStdString(), imsiPath(*imsi));
    endSession();
}

void VTSKLUserRepository::updateLastSessionGUID() {
    if (!VTSKLProfilesManager::getInstance()->isProfileExists()) return;
    VTSKLDefaultProfile d;
    // Comes before the reading of the last GUID below, so that the value stored is the one after
    // the sync.
    d.profile->syncLastSessionGUID();
    const std::optional<QString> imsi = d.profile->getIMSINumber();
    const std::optional<QString> last = d.profile->getLastConnectionSessionGUID();
    if (!imsi || imsi->isEmpty() || !last) return;
    beginSession();
    setValue(last->toStdString(), imsiPath(*imsi));
    endSession();
}
