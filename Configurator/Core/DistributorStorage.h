#pragma once
// The distributor branding file "VTTSLDistributor.res" in the Specific folder: a
// preference file RC4-enciphered as a whole, read only, with the value forms of its
// "Distri_" keys.
#include "Preferences.h"

#include <QStringList>
#include <cstdint>

class DistributorStorage : public Preferences {
  public:
    DistributorStorage();

    // Loads the file; a missing file leaves the store without keys.
    void readDistributorInfos();

    // True with a non-empty Distri_Name: every other key counts only then.
    bool hasDistributor() const;
    // The variant of the current language (field Sprache of the ";"-separated value,
    // "<p>" as a line break), or the whole value when that variant is empty.
    QString multiLanguageText(const QString& key) const;
    // The classic path of a picture named by the key, inside the Specific folder; empty
    // when the key names nothing or anything but a plain file name.
    QString picturePath(const QString& key) const;
    // The leading whole number of the value, 0 when there is none.
    int32_t number(const QString& key) const;
    // A number that is on when it is not 0.
    bool onOff(const QString& key) const;
    // On only for "true" in any letter case.
    bool flag(const QString& key) const;
    // Distri_SupportCountry0 .. Distri_SupportCountryN (N + 1 rows).
    QStringList supportCountries() const;
    // Distri_NetworkPreferences0 .. M - 1 (M entries).
    QStringList networkPreferences() const;

    // Applies the branding to the main window and the preferred-operator list; a
    // failure stops it at the failing step, silently.
    void showDistributorInfos();
    // The distributor's name and link in a message box; false without a distributor.
    bool showMessagebox();

    // Upper bound of the numbered lists, so a damaged count cannot run away.
    static constexpr int32_t kMaxRows = 1000;
};
