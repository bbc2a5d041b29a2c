/*
 * Turns a property key into a store path and hands it to the registry calls, for one profile. The
 * path comes from the manager's getPath after a check that the handle is still valid, so the typed
 * getters and setters throw once remove() has succeeded. Handle and store are counted in step:
 * retain() adds a reference to both, close() gives both back and lets the manager delete the
 * object when the count reaches 0.
 */
#include "VTSKLProfile.h"

#include "Exceptions.h"
#include "VTSKLProfilesManager.h"

#include <algorithm>

// Takes over the store reference its caller has obtained and adds none of its own. A null name is
// refused, an empty one is not.
VTSKLProfile::VTSKLProfile(const QString& name, VTRegistryRef store, VTSKLProfilesManager* manager)
    : store_(store), manager_(manager), name_(name) {
    if (name.isNull()) VT_THROW("Invalid profile name");
}

VTSKLProfile::~VTSKLProfile() = default;

VTSKLProfile* VTSKLProfile::retain() {
    vtRegistryRetain(store_);
    ++retainCount_;
    return this;
}

void VTSKLProfile::close() {
    if (!store_) VT_THROW("Fatal error!!! Profile handle not valid");
    --retainCount_;
    manager_->closeRepository(store_);
    // Comes last, because the manager deletes this object when the count has reached 0; no member
    // may be touched afterwards.
    manager_->profileClosed(this);
}

QString VTSKLProfile::getProfileName() const {
    if (!valid_) VT_THROW("Profile not valid anymore");
    return name_;
}

const QString& VTSKLProfile::getPropertyPath(const QString& key) const {
    if (!valid_) VT_THROW("Profile not valid anymore");
    return manager_->getPath(name_, key);
}

QString VTSKLProfile::getErrorMessage() const { return QString::fromUtf8(vtRegistryErrorStr(store_)); }

std::optional<fnd::PlistValue> VTSKLProfile::getValue(const char* key) const {
    return vtRegistryCopyValue(store_, getPropertyPath(key).toStdString());
}

std::optional<QString> VTSKLProfile::getString(const char* key) const {
    const std::optional<fnd::PlistValue> v = getValue(key);
    if (!v || !v->isString()) return std::nullopt;
    return QString::fromStdString(v->stringValue());
}

int64_t VTSKLProfile::getInt(const char* key) const {
    return vtRegistryCopyIntValue(store_, getPropertyPath(key).toStdString());
}

double VTSKLProfile::getDouble(const char* key) const {
    return vtRegistryCopyDoubleValue(store_, getPropertyPath(key).toStdString());
}

bool VTSKLProfile::getBool(const char* key) const {
    return vtRegistryCopyBoolValue(store_, getPropertyPath(key).toStdString());
}

void VTSKLProfile::setValue(const char* key, const fnd::PlistValue& value) {
    vtRegistrySetValue(store_, getPropertyPath(key).toStdString(), value);
    throwOnStoreError(store_);
}

std::optional<QStringList> VTSKLProfile::getDNSAddrs() const {
    const std::optional<fnd::PlistValue> v = getValue("Profile/DNS Addresses");
    if (!v || !v->isArray()) return std::nullopt;
    QStringList addresses;
    for (const fnd::PlistValue& item : v->arrayValue()) addresses << QString::fromStdString(item.stringValue());
    return addresses;
}

void VTSKLProfile::setDNSAddrs(const QStringList& addresses) {
    fnd::PlistValue::Array items;
    for (const QString& a : addresses) items.emplace_back(a.toStdString());
    setValue("Profile/DNS Addresses", fnd::PlistValue(std::move(items)));
}

std::optional<QString> VTSKLProfile::getPinNumber() const {
    const std::optional<fnd::PlistValue> v = getValue("Profile/Pin Number");
    if (!v) return std::nullopt;
    // A PIN stored as a number is given as decimal text, so 123 reads as "123".
    if (v->isNumber()) return QString::number(v->intValue());
    return v->isString() ? std::optional(QString::fromStdString(v->stringValue())) : std::nullopt;
}

void VTSKLProfile::setPinNumber(const QString& digits) {
    // The empty text passes, as all_of is true for no characters. "0123" passes too, while "12a4"
    // or nine digits throw before anything is written.
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    if (!allDigits || digits.size() > 8) throwStoreError(kVTRegistryErrValue);
    setValue("Profile/Pin Number", digits.toStdString());
}

void VTSKLProfile::syncLastSessionGUID() {
    const std::optional<QString> current = getCurrConnectionSessionGUID();
    if (!current) return;
    // An absent last GUID also differs from the current one and gets written; equal GUIDs save a
    // write to the store.
    if (getLastConnectionSessionGUID() != current) setLastConnectionSessionGUID(*current);
}

bool VTSKLProfile::remove() {
    // The empty key gives the path of the profile's whole subtree. The handle turns invalid only
    // after a successful removal, and still has to be closed.
    if (!vtRegistryRemoveKey(store_, getPropertyPath(QString()).toStdString())) return false;
    valid_ = false;
    return true;
}

// Copies the stored properties, not the name, the count or the validity. A source with nothing
// stored leaves the target as it was.
VTSKLProfile& VTSKLProfile::operator=(const VTSKLProfile& source) {
    if (!source.isValid()) VT_THROW("Copy operation failed. Source profile is not valid");
    const std::optional<fnd::PlistValue> subtree =
        vtRegistryCopyValue(source.store_, source.getPropertyPath(QString()).toStdString());
    if (subtree) {
        vtRegistrySetValue(store_, getPropertyPath(QString()).toStdString(), *subtree);
        throwOnStoreError(store_);
    }
    return *this;
}
