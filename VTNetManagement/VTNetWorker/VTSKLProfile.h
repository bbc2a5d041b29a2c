/*
 * Gives typed access to the stored properties of one profile, each accessor pair bound to a fixed
 * key such as "Device/DeviceID". The accessors go through a few private helpers, which get the
 * full path from the manager and then call the registry, so no property value is kept in the
 * object. Handles come from the manager's open() and are given back with close(); the manager
 * shares one object among the users of the same name and deletes it after the last close. A
 * validity flag, cleared on removal, blocks access without freeing the object.
 */
#pragma once
// One named connection profile of the user's profile store: a counted handle with typed
// properties. Getters answer nullopt, 0 or false for an absent value; setters throw the store's
// failure (an fnd::VTException with its code); an invalid handle throws "Profile not valid anymore".
#include "PropertyList.h"
#include "VTRegistry.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class VTSKLProfilesManager;

// Must live on the heap under the manager's control: the destructor is private, so neither a local
// variable nor a delete by a user compiles.
class VTSKLProfile {
  public:
    VTSKLProfile(const QString& name, VTRegistryRef store, VTSKLProfilesManager* manager);
    // A copied handle would share the store reference without being counted or known to the
    // manager. Assignment is allowed, because it copies stored properties and not the handle.
    VTSKLProfile(const VTSKLProfile&) = delete;

    // Adds a reference to the handle and one to the store; each call needs its own close().
    VTSKLProfile* retain();
    uint32_t retainCount() const { return retainCount_; }
    // Gives back one reference; the last one deletes the handle.
    void close();

    QString getProfileName() const;
    // The reference points into the manager's path cache, so it stays good as long as the manager
    // lives. An empty key gives the root of the profile's subtree.
    const QString& getPropertyPath(const QString& key) const;
    // Works on an invalid handle too, since it asks the store directly and needs no path.
    QString getErrorMessage() const;

    // The key strings are the stored layout, and the search criteria of the manager use the same
    // ones. Changing a key here leaves values stored under the old one unread. A value that is
    // present but not a string also reads as nullopt.
    std::optional<QString> getDeviceName() const { return getString("Device/Device Name"); }
    void setDeviceName(const QString& v) { setValue("Device/Device Name", v.toStdString()); }
    std::optional<QString> getMonitorDeviceName() const { return getString("Device/Monitor Device Name"); }
    void setMonitorDeviceName(const QString& v) { setValue("Device/Monitor Device Name", v.toStdString()); }
    std::optional<QString> getModemName() const { return getString("Device/Modem Name"); }
    void setModemName(const QString& v) { setValue("Device/Modem Name", v.toStdString()); }
    std::optional<QString> getNetwork() const { return getString("Profile/Provider Name"); }
    void setNetwork(const QString& v) { setValue("Profile/Provider Name", v.toStdString()); }
    std::optional<QString> getProtocol() const { return getString("Profile/Protocol"); }
    void setProtocol(const QString& v) { setValue("Profile/Protocol", v.toStdString()); }
    std::optional<QString> getAuthName() const { return getString("Credentials/Authentication Name"); }
    void setAuthName(const QString& v) { setValue("Credentials/Authentication Name", v.toStdString()); }
    std::optional<QString> getAuthPasswd() const { return getString("Credentials/Authentication Password"); }
    void setAuthPasswd(const QString& v) { setValue("Credentials/Authentication Password", v.toStdString()); }
    std::optional<QStringList> getDNSAddrs() const;
    void setDNSAddrs(const QStringList& addresses);
    // An answer of 0 can mean an absent value or a stored zero; the caller cannot tell them apart.
    // The numeric setters widen or cast to int64_t, the integer form handed to the store.
    unsigned long getMaxDownSpeed() const { return getInt("Device/MAX Down Speed"); }
    void setMaxDownSpeed(unsigned long v) { setValue("Device/MAX Down Speed", int64_t(v)); }
    unsigned long getMaxUploadSpeed() const { return getInt("Device/MAX Upload Speed"); }
    void setMaxUploadSpeed(unsigned long v) { setValue("Device/MAX Upload Speed", int64_t(v)); }
    unsigned long getOperatorID() const { return getInt("Profile/OperatorID"); }
    void setOperatorID(unsigned long v) { setValue("Profile/OperatorID", int64_t(v)); }
    std::optional<QString> getDialNumber() const { return getString("Profile/Dial Number"); }
    void setDialNumber(const QString& v) { setValue("Profile/Dial Number", v.toStdString()); }
    double getTimeLimit() const { return getDouble("Connection Limits/Connection time limit"); }
    void setTimeLimit(double v) { setValue("Connection Limits/Connection time limit", v); }
    double getIdleTime() const { return getDouble("Connection Limits/Connection Idle time"); }
    void setIdleTime(double v) { setValue("Connection Limits/Connection Idle time", v); }
    unsigned long getBytesLimit() const { return getInt("Connection Limits/Connection bytes limit"); }
    void setBytesLimit(unsigned long v) { setValue("Connection Limits/Connection bytes limit", int64_t(v)); }
    unsigned long getMTU() const { return getInt("NetInterface/MTU"); }
    void setMTU(unsigned long v) { setValue("NetInterface/MTU", int64_t(v)); }
    std::optional<QString> getCoreInitString() const { return getString("Device/Core Init String"); }
    void setCoreInitString(const QString& v) { setValue("Device/Core Init String", v.toStdString()); }
    std::optional<QString> getConnectInitString() const { return getString("Device/Connect Init String"); }
    void setConnectInitString(const QString& v) { setValue("Device/Connect Init String", v.toStdString()); }
    std::optional<QString> getGPRSSetupString() const { return getString("Device/GPRSSetup"); }
    void setGPRSSetupString(const QString& v) { setValue("Device/GPRSSetup", v.toStdString()); }
    // The setter widens to int64_t before storing, so 4000000000 stays positive, and the getter
    // narrows it back to the same number.
    unsigned int getDeviceId() const { return unsigned(getInt("Device/DeviceID")); }
    void setDeviceId(unsigned int v) { setValue("Device/DeviceID", int64_t(v)); }
    bool getRoamingSituation() const { return getBool("Profile/RoamingSituation"); }
    void setRoamingSituation(bool v) { setValue("Profile/RoamingSituation", v); }
    std::optional<QString> getHomeProviderName() const { return getString("Profile/Home Provider Name"); }
    void setHomeProviderName(const QString& v) { setValue("Profile/Home Provider Name", v.toStdString()); }
    std::optional<QString> getActiveProviderName() const { return getString("Profile/Active Provider Name"); }
    void setActiveProviderName(const QString& v) { setValue("Profile/Active Provider Name", v.toStdString()); }
    std::optional<QString> getActiveProviderID() const { return getString("Profile/Active ProviderID"); }
    void setActiveProviderID(const QString& v) { setValue("Profile/Active ProviderID", v.toStdString()); }
    unsigned long getHomeOperatorID() const { return getInt("Profile/Home OperatorID"); }
    void setHomeOperatorID(unsigned long v) { setValue("Profile/Home OperatorID", int64_t(v)); }
    // The PIN as its digit text, so that leading zeros stay ("0123"); "" or "0" means none.
    std::optional<QString> getPinNumber() const;
    // Accepts at most 8 characters, all of them from 0 to 9, and throws kVTRegistryErrValue
    // otherwise, leaving the stored PIN unchanged.
    void setPinNumber(const QString& digits);
    bool getManualSelectedNetwork() const { return getBool("Profile/Manual Selected Network"); }
    void setManualSelectedNetwork(bool v) { setValue("Profile/Manual Selected Network", v); }
    std::optional<QString> getIMSINumber() const { return getString("Profile/IMSI Number"); }
    void setIMSINumber(const QString& v) { setValue("Profile/IMSI Number", v.toStdString()); }
    std::optional<QString> getIMEINumber() const { return getString("Profile/IMEI Number"); }
    void setIMEINumber(const QString& v) { setValue("Profile/IMEI Number", v.toStdString()); }
    std::optional<QString> getLastConnectionSessionGUID() const {
        return getString("Application Info/LastSessionGUID");
    }
    void setLastConnectionSessionGUID(const QString& v) {
        setValue("Application Info/LastSessionGUID", v.toStdString());
    }
    std::optional<QString> getCurrConnectionSessionGUID() const {
        return getString("Application Info/CurrSessionGUID");
    }
    void setCurrConnectionSessionGUID(const QString& v) {
        setValue("Application Info/CurrSessionGUID", v.toStdString());
    }

    // Copies the current session GUID over the last one when they differ; without a current GUID
    // the last one stays.
    void syncLastSessionGUID();
    // Deletes the profile's subtree from the store and answers false, with the handle still valid,
    // when the store did not remove it.
    bool remove();
    bool isValid() const { return valid_; }
    // Lets the manager revive a handle when its name is opened again, or disable the open handles
    // after removing all profiles.
    void validProfile(bool valid) { valid_ = valid; }
    // Replaces stored data through the registry, so it can throw for an invalid source or a failed
    // write.
    VTSKLProfile& operator=(const VTSKLProfile& source);

  private:
    friend class VTSKLProfilesManager;
    // Private so that deletion goes through the manager, which also has to forget its pointers to
    // the object.
    ~VTSKLProfile();

    std::optional<fnd::PlistValue> getValue(const char* key) const;
    std::optional<QString> getString(const char* key) const;
    int64_t getInt(const char* key) const;
    double getDouble(const char* key) const;
    bool getBool(const char* key) const;
    void setValue(const char* key, const fnd::PlistValue& value);

    // Starts at 1 for the reference that open() hands to its first caller.
    uint32_t retainCount_ = 1;
    // The same store the manager holds; the handle owns one reference to it per count in
    // retainCount_.
    VTRegistryRef store_;
    VTSKLProfilesManager* manager_;
    // Also the key under which the manager finds the handle, so it must not change while the
    // handle is open.
    QString name_;
    // Checked wherever a path is built. close() does not look at it, so an invalid handle can
    // still be given back.
    bool valid_ = true;
};
