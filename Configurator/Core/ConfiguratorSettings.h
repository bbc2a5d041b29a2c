#pragma once
// The configurator's built-in keys and constants as settings: the branding file key, the
// log and logger keys, the database login and the string scrambler's constants. Each one
// has its shipped default and may be replaced by the settings file "Configurator.settings"
// in the bundle's Resources folder. None of them is ever logged or shown.
#include <QByteArray>
#include <QString>
#include <array>

namespace ConfiguratorSettings {

struct ScramblerConstants {
    std::array<int, 4> saltAddends;
    int lengthAddend;
    int positionAddend;
    int fillerAddend;
    int mask;  // 7 bits
};

// The settings file's name.
QString FileName();

// Reads the settings file at a classic folder path (ending in ":"); a missing file or a
// missing or unusable key keeps the default of that key.
void load(const QString& folderPath);
// Back to the shipped defaults.
void reset();

QByteArray BrandingKey();  // RC4 key of "VTTSLDistributor.res"
QByteArray LogKey();       // RC4 key of the enciphered line log
QByteArray LoggerKey();    // RC4 key of the named loggers
QString DatabaseUser();    // login of the operator database
QString DatabasePassword();
const ScramblerConstants& Scrambler();
int VPNScrambleOffset();   // offset of the custom-settings record scrambler
int ProfileToolSeconds();  // how long the configuration tool may take with a profile
// The password field of the sample custom settings shown before the user entered any.
QString CustomSettingsPlaceholderPassword();

}  // namespace ConfiguratorSettings
