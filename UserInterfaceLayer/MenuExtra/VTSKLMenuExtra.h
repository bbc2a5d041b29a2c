#pragma once
// The menu-bar item of the suite ("veltrane.VTSKLMenuExtra"): an icon that scrolls the status
// while the connection changes and shows the connection time while connected, a menu to connect,
// disconnect, open or configure the main application and switch the display options, and the
// status window during an operation. Shown by our menu-bar server (native mode, initWithBundle)
// or as a status item of the device observer's process (loadSKLMenuExtra).
#include "NSMenuExtra.h"
#include "VTSKLMenuExtraController.h"
#include "VTSKLMenuExtraDisplay.h"
#include "VTSKLMenuExtraInterface.h"
#include "VTSKLMobileConnector.h"
#include "VTStatusWindowController.h"

#include <QPoint>

#include <memory>

class QAction;

class VTSKLMenuExtra : public menuextra::NSMenuExtra,
                       public VTSKLMenuExtraInterface,
                       public VTSKLMobileConnectorDelegate,
                       public VTStatusWindowDelegate {
    Q_OBJECT
    Q_INTERFACES(VTSKLMenuExtraInterface)
  public:
    static constexpr const char* kBundleIdentifier = "veltrane.VTSKLMenuExtra";

    // init: nothing more; the bundle is the one this code was loaded from unless given.
    explicit VTSKLMenuExtra(QString bundlePath = QString());
    ~VTSKLMenuExtra() override;

    // Native mode.
    bool initWithBundle(const QString& bundlePath) override;
    // Status-item mode and the device observer's questions.
    void loadSKLMenuExtra() override;
    void removeSKLMenuExtra() override;
    bool isSKLMenuExtraLoaded() override;
    bool isNative() override { return !sklExtraItem; }
    void removeAppleInternetConnectMenuExtra() override;
    static bool isMenuExtraLoadedWithBundleID(const QString& bundleIdentifier);
    // Asks the menu bar to load this extra's bundle and waits, asking every 0.2 s, until it shows.
    void _sklMenuExtraLoadWithTimeout(double seconds);

    // The controller's menu; none while the connector is busy.
    QMenu* menu() override;
    // The icon at width 22, else the rendered 100 x 22 picture.
    QImage image();
    // The view as drawn: the picture centred in the item's width, highlighted while the menu or
    // the status window is open.
    QImage drawnView() override;
    QString toolTip() const override;
    bool isMenuVisible() const;
    void mouseDown() override;
    menuextra::StatusItem* presentingItem() const override;

    // The menu's actions.
    void sklProcess();
    void sklOpen() override;
    void sklConfigure();
    void sklShowTime(QAction* item);
    void sklShowStatus(QAction* item);
    void sklShowStatusWindow(QAction* item);
    bool sklValidateMenuItem(QAction* item);
    void beginExtraMenu();
    void endExtraMenu();
    void update();

    // The connector's reports.
    void statusDidChange(const QString& text) override;
    void statusDidChangeEx(const QString& text) override;
    void operationProgress(float fraction) override;
    void operationDidStart(int operation) override;
    void operationDidFinish(int result) override;
    void operationDidFinishWithError(int code) override;
    void statusWindowWillClose() override;

    QPoint getPositionForWindow();
    void showStatusWindowOrCloseIfVisible(bool close);
    void updateStatusWindowPos();

    VTSKLMobileConnector* mobileConnector() const { return connector.get(); }
    VTSKLMenuExtraDisplay* display() const { return extraView.get(); }
    VTSKLMenuExtraController* controller() const { return _skl_controller.get(); }
    VTStatusWindowController* statusWindowController() const { return statusWindowCtrl.get(); }
    bool mainApplicationBusy() const { return sklIsBusy; }

  private:
    void coreInit();
    void initForMenuExtra();
    bool updatePreference(const char* key, QAction* item);
    void closeStatusWindow();

    QString bundlePath;
    std::unique_ptr<VTSKLMobileConnector> connector;
    std::unique_ptr<menuextra::StatusItem> sklExtraItem;
    std::unique_ptr<VTSKLMenuExtraController> _skl_controller;
    std::unique_ptr<VTStatusWindowController> statusWindowCtrl;
    std::unique_ptr<VTSKLMenuExtraDisplay> extraView;
    bool isExtraMenuVisible = false;
    bool isConnected = false;
    bool sklIsBusy = false;
};
