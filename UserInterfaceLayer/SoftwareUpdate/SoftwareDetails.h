#pragma once
// What the update server is told about the installation: product and edition numbers from the
// application repository, the application's name and versions from its bundle, the modem's
// firmware version and a device code.
#include "ApplicationBundle.h"
#include "PropertyList.h"

#include <QString>

#include <memory>
#include <optional>

class VTSKLAppRepository;

class SoftwareDetails {
  public:
    // The main bundle's details.
    static SoftwareDetails& getInstance();
    SoftwareDetails(std::optional<ApplicationBundle> bundle, std::shared_ptr<const VTSKLAppRepository> repository);

    // The device information of the updater's device manager, when it has one.
    void setDeviceInfo(std::optional<fnd::PlistValue> info) { deviceInfo = std::move(info); }

    const VTSKLAppRepository* applicationRepository() const { return repository.get(); }

    std::optional<QString> getBundleName() const { return infoText("CFBundleName"); }
    std::optional<QString> getShortBundleVersionString() const { return infoText("CFBundleShortVersionString"); }
    std::optional<QString> getBundleVersion() const { return infoText("CFBundleVersion"); }
    int getProductNumber() const { return repositoryNumber("ProductNumber"); }
    int getEditionNumber() const { return repositoryNumber("EditionNumber"); }
    std::optional<QString> getFirmwareVersion() const;
    static QString getDriverVersion() { return QStringLiteral("driver_version"); }
    std::optional<QString> getDeviceCode() const;

    // A text of the bundle's Info dictionary.
    std::optional<QString> infoText(const char* key) const;

  private:
    std::optional<fnd::PlistValue> repositoryValue(const char* key) const;
    int repositoryNumber(const char* key) const;

    std::optional<ApplicationBundle> bundle;
    std::shared_ptr<const VTSKLAppRepository> repository;
    std::optional<fnd::PlistValue> deviceInfo;
};
