/*
 * Divides the work among three classes: the plug-in answers the host, the controller owns the
 * timer, the running state and the window, and the window controller puts texts and values on
 * screen. The controller is shared through getInstance and makes its window on demand, so
 * constructing the plug-in creates no widgets.
 */
#pragma once
// The activity monitor plug-in: current and peak speeds of the session and a rolling graph of
// both, refreshed every two seconds while connected. The principal class forwards to its controller.
#include "VTGraphicActivity.h"
#include "VTSKLAbstractPlugin.h"
#include "VTSKLPluginTimer.h"
#include "VTSKLPluginView.h"

class VTSKLActivityMonitorWindowController {
  public:
    VTSKLActivityMonitorWindowController();
    QWidget* window() { return view.window(); }
    QWidget* mainView() const { return view.mainView(); }
    void setDownSpeed(const QString& s) { curDownSpeedTextField->setText(s); }
    void setUploadSpeed(const QString& s) { curUploadSpeedTextField->setText(s); }
    void setMaxDownSpeed(const QString& s) { peakDownSpeedTextField->setText(s); }
    void setMaxUploadSpeed(const QString& s) { peakUploadSpeedTextField->setText(s); }
    // The controller passes the download speed as the first value and the upload speed as the
    // second; swapping them would swap the curves.
    void addGraphicActivityValue1(float value1, float value2) {
        activityControlView->addGraphicActivityValue1(value1, value2);
    }
    void clearGraphicsActivity() { activityControlView->reset(); }

  private:
    sklplugin::PluginWindow view;
    // These labels are children of the content box inside `view`, so Qt deletes them with it and
    // the pointers must not be deleted here.
    QLabel *curUploadSpeedTextField, *curDownSpeedTextField, *peakUploadSpeedTextField, *peakDownSpeedTextField;
    VTGraphicActivity* activityControlView;
};

class VTSKLActivityMonitorController {
  public:
    static VTSKLActivityMonitorController& getInstance();
    void setPluginRef(QObject* p) { plugin = p; }
    VTSKLActivityMonitorWindowController& getPlugInWindowController();

    void startMonitor();
    void stopMonitor();
    void updateStatistics();
    bool isMonitoring() const { return status == 1; }

  private:
    // The captured `this` stays valid for the timer, because the one instance from getInstance is
    // not destroyed.
    VTSKLActivityMonitorController() : updateTimer(interval, [this] { updateStatistics(); }) {}
    void readStatistics();

    QObject* plugin = nullptr;
    std::unique_ptr<VTSKLActivityMonitorWindowController> mainWindowController;
    // Must stay declared before updateTimer: members are initialised in declaration order, and the
    // timer's constructor reads this value.
    double interval = 2.0;
    VTSKLPluginTimer updateTimer;
    // 1 from startMonitor until stopMonitor, otherwise 0; readStatistics does nothing unless it is
    // 1.
    int status = 0;
    // The failure logged last, so that an outage is logged once and not on every tick.
    QString lastFailure;
};

class VTSKLActivityMonitorPlugin : public VTSKLAbstractPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLPluginInterface_iid)
  public:
    VTSKLActivityMonitorPlugin();
    unsigned getPluginVersion() override { return 8192; }
    std::optional<QString> getTitle() override { return QStringLiteral("SKL Activity Monitor"); }
    QObject* getMainWindow() override;
    QObject* getMainView() override;
    // Has no effect while monitoring is off, as readStatistics checks the status first.
    void update() override { VTSKLActivityMonitorController::getInstance().updateStatistics(); }
    void statusDidChange(unsigned type, QObject* sender) override;
};
