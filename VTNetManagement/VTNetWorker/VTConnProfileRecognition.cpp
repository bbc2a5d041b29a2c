/*
 * Chooses the default profile that fits the SIM or the attached devices. The SIM's IMSI comes from
 * the user repository and is matched together with the default profile's device; for devices, a
 * callback collects the profiles of each recognised one. Whichever way a profile is found,
 * makeDefault() does the switch, and its failure counts as nothing recognised.
 */
#include "VTConnProfileRecognition.h"

#include "PropertyList.h"
#include "VTGsmKit.h"
#include "VTSKLProfile.h"
#include "VTSKLProfilesManager.h"
#include "VTSKLUserRepository.h"

#include <syslog.h>

namespace {

// The SIM's IMSI as last read by the network information.
QString currentImsi() {
    auto repository = VTSKLUserRepository::sharedUserRepository();
    if (!repository->beginSession()) return {};
    // The value is copied into a local so that the session can be ended before it is checked;
    // anything but a string counts as no IMSI.
    const std::optional<fnd::PlistValue> value =
        repository->valueForPath(QStringLiteral("/Application Info/GSM Network Info/SimNumber"));
    repository->endSession();
    return value && value->isString() ? QString::fromStdString(value->stringValue()) : QString();
}

std::optional<QString> findProfile(const QString& deviceName, const QString& imsi) {
    const fnd::PlistValue::Dictionary criteria{{"Device/Device Name", deviceName.toStdString()},
                                               {"Profile/IMSI Number", imsi.toStdString()}};
    return VTSKLProfilesManager::getInstance()->find(&criteria);
}

// A failed change is logged and the profile counts as not recognised.
bool makeDefault(const QString& name) {
    if (VTSKLProfilesManager::getInstance()->changeDefault(name)) return true;
    syslog(LOG_ERR, "The profile %s cannot be made the default", name.toUtf8().constData());
    return false;
}

// Plain function for devicesIteration(), which hands back the object as context. The single
// parameter is the device name in UTF-8.
void recognised(void* context, void* const* params, int count) {
    if (count != 1 || !params) {
        syslog(LOG_ERR, "Fatal Error!!! Device recognised but callback parameters is invalid");
        return;
    }
    static_cast<VTConnProfileRecognition*>(context)->deviceRecognised(
        QString::fromUtf8(static_cast<const char*>(params[0])));
}

}  // namespace

std::unique_ptr<VTConnProfileRecognition> VTConnProfileRecognition::profileRecognition() {
    return std::make_unique<VTConnProfileRecognition>();
}

bool VTConnProfileRecognition::recognizeProfileByCurrentIMSI() {
    const QString imsi = currentImsi();
    if (imsi.isEmpty()) return false;
    VTSKLDefaultProfile current;
    // False also when the default already fits: true means that the default was changed.
    if (current.profile->getIMSINumber().value_or(QString()) == imsi) return false;
    const std::optional<QString> found = findProfile(current.profile->getDeviceName().value_or(QString()), imsi);
    return found && makeDefault(*found);
}

// Returns 1 when the default profile already belongs to the SIM, 2 when a found or newly cloned
// profile became the default, and 3 when nothing could be done.
int VTConnProfileRecognition::duplicateProfileForCurrentIMSI() {
    const QString imsi = currentImsi();
    if (imsi.isEmpty()) return 3;
    VTSKLDefaultProfile current;
    const QString profileImsi = current.profile->getIMSINumber().value_or(QString());
    if (profileImsi.isEmpty()) return 3;
    if (profileImsi == imsi) return 1;
    // Country and network code: the first five characters, which both must have.
    if (imsi.size() < 5 || profileImsi.size() < 5 || imsi.left(5) != profileImsi.left(5)) return 3;
    const QString device = current.profile->getDeviceName().value_or(QString());
    if (const std::optional<QString> found = findProfile(device, imsi)) return makeDefault(*found) ? 2 : 3;

    const QString protocol =
        current.profile->getProtocol().value_or(QString()).replace(QLatin1Char('/'), QLatin1Char('_'));
    // The protocol's slashes were replaced above, so HSDPA/UMTS gives a name like
    // _Port_262011234567890_HSDPA_UMTS.
    const QString name = QStringLiteral("_%1_%2_%3").arg(device, imsi, protocol);
    VTSKLProfile* clone = VTSKLProfilesManager::getInstance()->open(name);
    *clone = *current.profile;
    // The assignment copied everything, so what belongs to the old SIM or its connections is
    // overwritten afterwards; done earlier, it would be lost again.
    clone->setIMSINumber(imsi);
    clone->setPinNumber(QStringLiteral("0"));
    clone->setCurrConnectionSessionGUID(QString());
    clone->setLastConnectionSessionGUID(QString());
    const bool made = makeDefault(name);
    clone->close();
    return made ? 2 : 3;
}

// Returns 0 when no profile was made the default, 1 when one was, and 2 when the profiles belong
// to different devices, in which case the default stays unchanged.
int VTConnProfileRecognition::recognizeProfileByCurrentDevices() {
    // Emptied first because the callback appends to it; results of an earlier call would otherwise
    // count again.
    recognizedProfiles_ = QStringList();
    if (devicesIteration(recognised, this) <= 0 || recognizedProfiles_->isEmpty()) return 0;
    const QStringList& names = *recognizedProfiles_;
    if (names.size() > 1) {
        std::optional<QString> firstDevice;
        for (const QString& name : names) {
            VTSKLProfile* profile = VTSKLProfilesManager::getInstance()->open(name);
            const QString device = profile->getDeviceName().value_or(QString());
            profile->close();
            if (!firstDevice) firstDevice = device;
            if (device != *firstDevice) return 2;
        }
    }
    // Several profiles of one device are no conflict: the first one found is taken.
    return makeDefault(names.first()) ? 1 : 0;
}

// Adds all profiles stored for the device, whatever their IMSI.
void VTConnProfileRecognition::deviceRecognised(const QString& deviceName) {
    if (!recognizedProfiles_) recognizedProfiles_ = QStringList();
    const fnd::PlistValue::Dictionary criteria{{"Device/Device Name", deviceName.toStdString()}};
    if (const std::optional<QStringList> names = VTSKLProfilesManager::getInstance()->findAndCopyAll(&criteria))
        *recognizedProfiles_ += *names;
}
