#pragma once
// A connection profile as the configurator hands it over (23 values), and the one routine that
// stores it in the user's profile store and makes it the default. What the store throws passes on.
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <variant>

struct VTSKLSentProfile {
    QString profileName;  // not used: the stored name is made from the values
    QString providerName;
    QString deviceName;
    QString protocol;
    QString userName;
    QString password;
    QString dnsAddresses;  // separated by ","
    QString dialNumber;
    unsigned long readSpeed = 0;
    unsigned long writeSpeed = 0;
    QString modemName;
    QString coreInitString;
    QString connectInitString;
    unsigned long deviceId = 0;
    QString gprsSetup;
    unsigned long operatorID = 0;
    bool roamingSituation = false;
    QString homeProviderName;
    unsigned long homeOperatorID = 0;
    QString pinNumber;  // digits; leading zeros stay
    bool manualSelectedNetwork = false;
    QString imsiNumber;
    QString imeiNumber;
};

// The 23 fields in the order of the hand-over, each with the configurator's name of it and the
// member that holds it: the one list from which every reader and writer of the hand-over is made.
struct VTSKLSentProfileField {
    const char* name;
    std::variant<QString VTSKLSentProfile::*, unsigned long VTSKLSentProfile::*, bool VTSKLSentProfile::*> member;
};
extern const std::array<VTSKLSentProfileField, 23> kVTSKLSentProfileFields;

// The values as the arguments of the main application's addProfileName, in the fields' order:
// texts, numbers as unsigned 32-bit integers, flags as booleans.
QVariantList sentProfileArguments(const VTSKLSentProfile& values);
// The values from those arguments; a missing argument leaves its member's start value.
VTSKLSentProfile sentProfileFromArguments(const QVariantList& arguments);
// The values from the 23 texts of the command line: a text field as `text` reads it (none
// refuses the profile), a number as `number` reads it, a flag true for "TRUE" alone.
std::optional<VTSKLSentProfile> sentProfileFromTexts(
    const std::array<std::string, 23>& texts,
    const std::function<std::optional<QString>(std::size_t field, const std::string& text)>& text,
    const std::function<unsigned long(const std::string& text)>& number);

// The name the profile is stored under: "SINGLE_KONFIG_NAME" in a single-configuration edition,
// else "_<device>_<IMSI, or the modem name without one>_<protocol>", each "/" in them as "_".
QString sentProfileName(const VTSKLSentProfile& values, bool singleKonfigEdition);
// Stores the values under that name, makes the profile the default and answers the name.
QString storeSentProfile(const VTSKLSentProfile& values, bool singleKonfigEdition);
