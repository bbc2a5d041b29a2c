/*
 * Gathers the values for the upload form from three sources: the bundle's Info dictionary, the
 * application repository and the device information set from outside. Each of them may be absent;
 * texts then come back as nullopt and numbers as 0, so callers need no check of their own before
 * asking.
 */
#include "SoftwareDetails.h"

#include "SDUploadAction.h"
#include "VTSKLAppRepository.h"

namespace {
// A value of another type counts as missing; a number is not turned into text.
std::optional<QString> textOf(const fnd::PlistValue* value) {
    if (!value || !value->isString()) return std::nullopt;
    return QString::fromStdString(value->stringValue());
}

std::shared_ptr<const VTSKLAppRepository> mainRepository() {
    try {
        return std::make_shared<VTAppRepository>();
    } catch (const std::exception&) {
        // A repository that cannot be opened becomes a null pointer, which repositoryValue()
        // answers with nullopt.
        return nullptr;
    }
}
}  // namespace

SoftwareDetails& SoftwareDetails::getInstance() {
    static SoftwareDetails* instance = new SoftwareDetails(ApplicationBundle::mainBundle(), mainRepository());
    return *instance;
}

SoftwareDetails::SoftwareDetails(std::optional<ApplicationBundle> bundle,
                                 std::shared_ptr<const VTSKLAppRepository> repository)
    : bundle(std::move(bundle)), repository(std::move(repository)) {}

std::optional<QString> SoftwareDetails::infoText(const char* key) const {
    // The dictionary is kept in a local because find() gives a pointer that textOf() still has to
    // read.
    const std::optional<fnd::PlistValue> info = bundle ? bundle->infoDictionary() : std::nullopt;
    return info ? textOf(info->find(key)) : std::nullopt;
}

std::optional<fnd::PlistValue> SoftwareDetails::repositoryValue(const char* key) const {
    return repository ? repository->getRepositoryValueForPath(QLatin1String(key)) : std::nullopt;
}

int SoftwareDetails::repositoryNumber(const char* key) const {
    const std::optional<fnd::PlistValue> value = repositoryValue(key);
    if (!value) return 0;
    // Numbers may be stored as text: "12" gives 12, and text that is no number gives 0, just like
    // a missing entry.
    return value->isString() ? QString::fromStdString(value->stringValue()).toInt() : int(value->intValue());
}

std::optional<QString> SoftwareDetails::getFirmwareVersion() const {
    return deviceInfo ? textOf(deviceInfo->find("SerDevOstranOidFWV")) : std::nullopt;
}

std::optional<QString> SoftwareDetails::getDeviceCode() const {
    // The repository wins over the hardware. A DeviceCode that is not text is passed over, and the
    // modem's serial is tried next.
    if (const std::optional<fnd::PlistValue> code = repositoryValue("DeviceCode"); code && textOf(&*code)) {
        SDUploadAction::updaterLog(
            QStringLiteral("DeviceCode(%1) is taken from application repository").arg(*textOf(&*code)), 0);
        return textOf(&*code);
    }
    if (deviceInfo)
        if (const std::optional<QString> serial = textOf(deviceInfo->find("SerDevOstranSerial"))) {
            SDUploadAction::updaterLog(QStringLiteral("DeviceCode(%1) is taken directly from hardware").arg(*serial),
                                       0);
            return serial;
        }
    SDUploadAction::updaterLog(
        QStringLiteral("Can't retrieve DeviceCode either from application repository nor from hardware"), 2);
    return std::nullopt;
}
