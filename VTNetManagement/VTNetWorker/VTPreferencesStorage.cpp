/*
 * Keeps preferences as one dictionary in memory: load fills it from a property list, the keyed
 * getter and setter work on it, and store writes the whole of it back. Until load has run there is
 * no dictionary, so setValue does nothing and store raises. The derived singleton answers from
 * built-in defaults where no loaded value exists; it can also take its own keys out and put them
 * back, as long as no store comes between.
 */
#include "VTPreferencesStorage.h"

#include "AtomicReplacement.h"
#include "StandardFolders.h"
#include "VTException.h"

#include <QCoreApplication>

void VTPreferencesStorage::load(const QString& fileName) {
    if (!prefsURL_) prefsURL_ = fnd::preferencesFolder() + "/" + fileName.toStdString();
    const std::optional<fnd::PlistValue> contents = fnd::PlistValue::readFile(*prefsURL_);
    // A file that gives no dictionary leaves an empty one, not an absent one, so setValue works
    // from here on. Loading again drops changes that were not stored.
    prefs_ = contents && contents->isDictionary() ? contents->dictValue() : fnd::PlistValue::Dictionary{};
}

void VTPreferencesStorage::store() {
    // Localised through the program's translations; without one the text stays as it is.
    auto raise = [](const char* text) {
        fnd::VTException::raise(QCoreApplication::translate("VTPreferencesStorage", text).toStdString());
    };
    if (!prefsURL_) raise("Invalid preferences URL");
    const std::string xml = fnd::PlistValue(prefs_.value_or(fnd::PlistValue::Dictionary{})).toXml();
    const size_t slash = prefsURL_->rfind('/');
    // The order matters: an empty serialisation stops the chain before the disk is touched, and
    // the folder must exist before the file can be put into it.
    if (xml.empty() || !fnd::makeFolders(prefsURL_->substr(0, slash), 0700) ||
        !posixfile::replaceFile(*prefsURL_, xml, 0600))
        raise("Error store preferences to URL");
}

void VTPreferencesStorage::setValue(const fnd::PlistValue& value, const QString& key) {
    if (!prefs_) return;
    if (value.isNull())
        prefs_->erase(key.toStdString());
    else
        prefs_->insert_or_assign(key.toStdString(), value);
}

std::optional<fnd::PlistValue> VTPreferencesStorage::getValueForPreference(const QString& key) const {
    if (!prefs_) return std::nullopt;
    auto it = prefs_->find(key.toStdString());
    return it == prefs_->end() ? std::nullopt : std::optional(it->second);
}

VTSKLPreferencesStorage& VTSKLPreferencesStorage::getInstance() {
    static VTSKLPreferencesStorage instance;
    return instance;
}

// The alpha default is a float widened to double, so it is about 0.60000002 and does not compare
// equal to 0.6.
VTSKLPreferencesStorage::VTSKLPreferencesStorage()
    : defaultValues_{
          {"AppStartsWhenPCCardIsInserted", true},
          {"AppStartsWhenPCCardInAndSystemAwakes", false},
          {"ShowMainWinWhenAppStarts", true},
          {"DropConnectionOnIdle", false},
          {"DropConnOnTimeLimit", false},
          {"DropConnOnBytesLimit", false},
          {"ConnectionIdleTime", int64_t(1)},
          {"ConnectionTimeLimit", int64_t(0)},
          {"ConnectionBytesLimit", int64_t(1)},
          {"AutomaticalyConnect", false},
          {"TypeOfPeriod", int64_t(0)},
          {"ShowMainWindowAlwaysOnTop", false},
          {"MakeMainWindowTransparentIfInactive", false},
          {"AlphaValueForMainWindow", double(0.6f)},
          {"InactiveTimeOutSeconds", 3},
          {"ShowSKLStatusInMenuBar", false},
          {"MenuExtraShowConnectionTime", true},
          {"MenuExtraShowConnectionStatus", true},
          {"MenuExtraShowConnectionStatusWindow", true},
          {"NativeMenuExtraItemAdded", false},
          {"WarnWhenClosingMainWin", true},
          {"WarnWhenConnectingInRoaming", true},
          {"PromptConnection", true},
          {"PromptConnectionPeriod", int64_t(10)},
          {"NumberOfDays", int64_t(1)},
          {"SUEnableAutomaticChecks", true},
          {"SUScheduledCheckIntervalType", 0},
          {"SUScheduledCheckInterval", 2592000},
      } {}

std::optional<fnd::PlistValue> VTSKLPreferencesStorage::getValueForPreference(const QString& key) const {
    // A default is returned but not copied into prefs_, so store writes no defaults. After
    // removeAllPreferences, "PromptConnectionPeriod" therefore answers 10 again.
    if (std::optional<fnd::PlistValue> loaded = VTPreferencesStorage::getValueForPreference(key)) return loaded;
    auto it = defaultValues_.find(key.toStdString());
    return it == defaultValues_.end() ? std::nullopt : std::optional(it->second);
}

void VTSKLPreferencesStorage::removeAllPreferences() {
    if (!prefs_) return;
    prefsBackup_ = *prefs_;
    for (const auto& [key, value] : defaultValues_)
        if (key != "NumberOfDays") prefs_->erase(key);
}

void VTSKLPreferencesStorage::restoreRemovedPreferences() {
    if (!prefsBackup_ || !prefs_) return;
    // Backed-up values overwrite those set since the removal; keys that are not in the backup
    // stay.
    for (auto& [key, value] : *prefsBackup_) prefs_->insert_or_assign(key, value);
    prefsBackup_.reset();
}

void VTSKLPreferencesStorage::store() {
    // Storing makes a removal final. The backup goes before the write, so it is lost even if the
    // write raises.
    prefsBackup_.reset();
    VTPreferencesStorage::store();
}
