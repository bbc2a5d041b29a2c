#pragma once
// The signal information plug-in: operator, bearer, signal bars and a roaming mark, asked of the
// modem through the GSM device kit 15 seconds after each answer, or the stored answer while a
// connection occupies the modem. The principal class forwards to its controller.
#include "PropertyList.h"
#include "SerialClock/Timer.h"
#include "VTGsmKit.h"
#include "VTLevelIndicator.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLPluginView.h"

#include <optional>

class VTSKLUserRepository;

class VTSKLSignalInfoWindowController {
  public:
    VTSKLSignalInfoWindowController();
    QWidget* window() { return view.window(); }
    QWidget* mainView() const { return view.mainView(); }
    void setNetwork(const QString& text);
    void setProtocol(const QString& text);
    void updateSignalProgress(long percent);
    void setImageOfNetwork(const QImage& image);
    void setImageOfDevice(const QImage& image);
    // No device: no network, protocol, bars or pictures.
    void clear();

  private:
    sklplugin::PluginWindow view;
    QLabel *providerTextField, *protocolTextField, *networkImage, *deviceImage;
    VTLevelIndicator* signalProgress;
};

class VTSKLSignalInfoController {
  public:
    static VTSKLSignalInfoController& getInstance();
    void setPluginRef(VTSKLAbstractPlugin* p) { plugin = p; }
    VTSKLSignalInfoWindowController& getPlugInWindowController();

    void updateSignalInfo();
    void stop() { nextUpdateTimer.reset(); }
    VTGsmOperationHandle getOperationID() const { return getInfoOperationID; }
    void setOperationID(VTGsmOperationHandle id) { getInfoOperationID = id; }
    void gsmNetworkInfoReady(const fnd::PlistValue* info);
    static void gsmGetNetworkInfoListener(VTGsmStatusEvents event, void* context, void* const* params, int count);

  private:
    VTSKLSignalInfoController() = default;
    // Starts the kit's request; false when the kit did not start it.
    bool requestNetworkInfo(unsigned deviceId, const QString& deviceName);
    void showStoredInfo(VTSKLUserRepository& repository);
    void showInfo(const fnd::PlistValue& info);

    VTSKLAbstractPlugin* plugin = nullptr;
    std::unique_ptr<VTSKLSignalInfoWindowController> mainWindowController;
    // 0 none; the request marker while requested; the kit's handle once it reported one.
    VTGsmOperationHandle getInfoOperationID = nullptr;
    std::unique_ptr<serialclock::Timer> nextUpdateTimer;
};

class VTSKLSignalInfoPlugin : public VTSKLAbstractPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLPluginInterface_iid)
  public:
    VTSKLSignalInfoPlugin();
    unsigned getPluginVersion() override { return 8192; }
    std::optional<QString> getTitle() override { return QStringLiteral("SKL Signal Info"); }
    std::optional<QList<unsigned>> getServices() override { return QList<unsigned>{3}; }
    QObject* getMainWindow() override;
    QObject* getMainView() override;
    void update() override;
    void stop() override { VTSKLSignalInfoController::getInstance().stop(); }
    void statusWillChange(unsigned type, QObject* sender) override;
};
