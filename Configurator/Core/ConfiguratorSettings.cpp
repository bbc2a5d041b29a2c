/*
 * Keeps one set of settings for the whole process, built from defaults and overlaid by a settings
 * file. load writes into the same object that the getters read, so it must run before code that
 * needs the file's values. It changes only keys with a usable value, and a second load starts from
 * the current values unless reset ran in between.
 */
#include "ConfiguratorSettings.h"

#include "Preferences.h"
#include "Text.h"

#include <optional>

namespace ConfiguratorSettings {

namespace {

// These initializers are the defaults themselves: both the first use and reset take them from
// here.
struct Values {
    QByteArray brandingKey = QByteArrayLiteral("lurk sopel TqzR 1387");
    QByteArray logKey = QByteArrayLiteral("TraceVeilQWX-7MBrindle");
    QByteArray loggerKey = QByteArrayLiteral("maple Quiver");
    QString databaseUser = QStringLiteral("vt");
    QString databasePassword = QStringLiteral("qz");
    ScramblerConstants scrambler{{11, 23, 37, 52}, 41, 73, 19, 0x5A};
    int vpnScrambleOffset = 0x2D;
    QString customSettingsPlaceholderPassword = QStringLiteral("zu_kifbartl");
    int profileToolSeconds = 120;
};

// Built on the first call, so the settings are ready even for code that runs during static
// initialization.
Values& values() {
    static Values v;
    return v;
}

// A whole number within [low, high], or nothing.
std::optional<int> number(const Preferences& file, const QString& key, int low, int high) {
    const auto item = file.getItem(key);
    if (!item) return std::nullopt;
    bool ok = false;
    // The whole trimmed text must be a number: " 12 " gives 12, "12s" gives nothing.
    const int n = rb::Trim(item->Value).toInt(&ok);
    // A value out of range is refused, not clamped: 0 for ProfileToolSeconds leaves 120 in place.
    if (!ok || n < low || n > high) return std::nullopt;
    return n;
}

void text(const Preferences& file, const QString& key, QByteArray& target) {
    // An empty entry counts as missing, so a key cannot be blanked from the file.
    if (const auto item = file.getItem(key); item && !item->Value.isEmpty()) target = item->Value.toUtf8();
}

void text(const Preferences& file, const QString& key, QString& target) {
    if (const auto item = file.getItem(key); item && !item->Value.isEmpty()) target = item->Value;
}

void number(const Preferences& file, const QString& key, int low, int high, int& target) {
    // The target is written only on success, which is how a default survives a bad entry.
    if (const auto n = number(file, key, low, high)) target = *n;
}

}  // namespace

QString FileName() { return QStringLiteral("Configurator.settings"); }

void load(const QString& folderPath) {
    Preferences file(FileName(), folderPath);
    // An unreadable file leaves before any value is touched.
    if (!file.readIn()) return;
    Values& v = values();
    text(file, QStringLiteral("BrandingKey"), v.brandingKey);
    text(file, QStringLiteral("LogKey"), v.logKey);
    text(file, QStringLiteral("LoggerKey"), v.loggerKey);
    text(file, QStringLiteral("DatabaseUser"), v.databaseUser);
    text(file, QStringLiteral("DatabasePassword"), v.databasePassword);
    text(file, QStringLiteral("CustomSettingsPlaceholderPassword"), v.customSettingsPlaceholderPassword);
    // The bounds keep every scrambled code within 128-255.
    for (int k = 0; k < 4; ++k)
        number(file, QStringLiteral("ScramblerSaltAddend%1").arg(k + 1), 0, 68, v.scrambler.saltAddends[k]);
    // Each number is judged alone: 70 here is over 68 and leaves 41, while the other constants
    // still change.
    number(file, QStringLiteral("ScramblerLengthAddend"), 0, 68, v.scrambler.lengthAddend);
    number(file, QStringLiteral("ScramblerPositionAddend"), 0, 110, v.scrambler.positionAddend);
    number(file, QStringLiteral("ScramblerFillerAddend"), 0, 107, v.scrambler.fillerAddend);
    number(file, QStringLiteral("ScramblerMask"), 0, 127, v.scrambler.mask);
    number(file, QStringLiteral("VPNScrambleOffset"), 0, 255, v.vpnScrambleOffset);
    number(file, QStringLiteral("ProfileToolSeconds"), 1, 3600, v.profileToolSeconds);
}

// Assigns into the existing object, so a reference from Scrambler() stays valid and then shows the
// defaults.
void reset() { values() = Values{}; }

QByteArray BrandingKey() { return values().brandingKey; }
QByteArray LogKey() { return values().logKey; }
QByteArray LoggerKey() { return values().loggerKey; }
QString DatabaseUser() { return values().databaseUser; }
QString DatabasePassword() { return values().databasePassword; }
// Returns the live object, unlike the other getters, which return copies; a later load shows
// through it.
const ScramblerConstants& Scrambler() { return values().scrambler; }
int VPNScrambleOffset() { return values().vpnScrambleOffset; }
QString CustomSettingsPlaceholderPassword() { return values().customSettingsPlaceholderPassword; }
int ProfileToolSeconds() { return values().profileToolSeconds; }

}  // namespace ConfiguratorSettings
