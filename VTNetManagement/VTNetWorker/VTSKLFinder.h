#pragma once
// Finds the main application: its bundle on disk, whether it runs, its version and application
// type, and a proxy of its control object on the session bus.
#include <QDBusAbstractInterface>
#include <QString>

#include <memory>
#include <optional>

// The main application's control object (VTSKLExternalCommProtocol), called by method name.
class VTSKLControlProxy : public QDBusAbstractInterface {
  public:
    VTSKLControlProxy();
};

class VTSKLFinder {
  public:
    static std::unique_ptr<VTSKLFinder> sklFinder();
    // SKL_ID when set, else "veltrane.skerrylink"; each call logs "sklId(%@)".
    static QString sklMainAppBundleId();
    // Where application bundles are installed (a setting: SKL_APPLICATIONS, else /usr/lib/skerrylink).
    static QString applicationsFolder();

    std::optional<QString> getPathForSKL() const;
    // The main application's bundle in the folder or below it, found by its identifier alone.
    std::optional<QString> getPathForSKLIn(const QString& folder) const;
    std::optional<QString> findSKLApplicationInPath(const QString& folder) const;
    static bool isSKLLaunched();
    // Asks for the control object until it is there or the seconds have passed, sleeping 1 s between asks.
    static std::unique_ptr<VTSKLControlProxy> getSKLProxyWithTimeout(double seconds);
    std::optional<QString> getVersion() const;
    // The version of the main application in the folder or below it.
    std::optional<QString> getVersionIn(const QString& folder) const;
    int64_t getAppType() const;
};
