#pragma once
// A preferences property list of the user's Preferences folder, loaded into a dictionary, changed
// by key and written back whole. Failures to store raise fnd::VTException.
#include "PropertyList.h"

#include <QString>

#include <optional>
#include <string>

class VTPreferencesStorage {
  public:
    VTPreferencesStorage() = default;
    virtual ~VTPreferencesStorage() = default;

    // The first call fixes the file (Preferences folder + name); later calls re-read that file.
    void load(const QString& fileName);
    virtual void store();
    // A null value removes the key; nothing is written until store.
    void setValue(const fnd::PlistValue& value, const QString& key);
    virtual std::optional<fnd::PlistValue> getValueForPreference(const QString& key) const;

  protected:
    std::optional<std::string> prefsURL_;
    std::optional<fnd::PlistValue::Dictionary> prefs_;
};

// The suite's preferences ("veltrane.skerrylink.plist") with their built-in defaults.
class VTSKLPreferencesStorage : public VTPreferencesStorage {
  public:
    static VTSKLPreferencesStorage& getInstance();
    static const char* fileName() { return "veltrane.skerrylink.plist"; }

    VTSKLPreferencesStorage();
    std::optional<fnd::PlistValue> getValueForPreference(const QString& key) const override;
    // Takes the suite's keys (all but "NumberOfDays") out of the loaded values, keeping a backup.
    void removeAllPreferences();
    void restoreRemovedPreferences();
    void store() override;

  private:
    fnd::PlistValue::Dictionary defaultValues_;
    std::optional<fnd::PlistValue::Dictionary> prefsBackup_;
};
