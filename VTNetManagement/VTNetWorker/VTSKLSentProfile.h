#pragma once
// A connection profile as the configurator hands it over (23 values), and the one routine that
// stores it in the user's profile store and makes it the default. What the store throws passes on.
#include <QString>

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

// The name the profile is stored under: "SINGLE_KONFIG_NAME" in a single-configuration edition,
// else "_<device>_<IMSI, or the modem name without one>_<protocol>", each "/" in them as "_".
QString sentProfileName(const VTSKLSentProfile& values, bool singleKonfigEdition);
// Stores the values under that name, makes the profile the default and answers the name.
QString storeSentProfile(const VTSKLSentProfile& values, bool singleKonfigEdition);
