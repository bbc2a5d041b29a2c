/*
 * Splits the work in three: a window class that only sets label texts, a single controller that
 * owns the window, the start time and the tick timer, and a plug-in object without state of its
 * own. Status notices enter at the plug-in, go to startTimer or stopTimer, and from then on the
 * timer drives fireTimerUpdate.
 */
#pragma once
// The connection timer plug-in: how long the current session has lasted and the bytes it moved,
// refreshed every second while connected. The principal class forwards to its controller.
#include "VTSKLAbstractPlugin.h"
#include "VTSKLPluginTimer.h"
#include "VTSKLPluginView.h"

class VTSKLTimerWindowControllerImpl {
  public:
    VTSKLTimerWindowControllerImpl();
    QWidget* window() { return view.window(); }
    QWidget* mainView() const { return view.mainView(); }
    // The time has no caption, so its text is set directly.
    void setTimeStr(const QString& s) { timeTextField->setText(s); }
    void setUpDataStr(const QString& s) { sklplugin::setTitledField(upTextField, upTitle, s); }
    void setDownDataStr(const QString& s) { sklplugin::setTitledField(downTextField, downTitle, s); }
    void setTotalDataStr(const QString& s) { sklplugin::setTitledField(totalTextField, totalTitle, s); }

  private:
    sklplugin::PluginWindow view;
    QLabel *timeTextField, *upTextField, *downTextField, *totalTextField;
    QLabel *upTitle, *downTitle, *totalTitle;  // the figures' captions, shown with their figures
};

class VTSKLTimerController {
  public:
    static VTSKLTimerController& getInstance();
    void setPluginRef(QObject* p) { plugin = p; }
    VTSKLTimerWindowControllerImpl& getPlugInWindowController();

    void startTimer();
    void stopTimer();
    void updateSessionData();
    void fireTimerUpdate();
    bool isTicking() const { return updateTimer.isRunning(); }

  private:
    // Private, so that getInstance makes the one object. The timer is only set up here with its
    // period of one second; startTimer sets it going.
    VTSKLTimerController() : updateTimer(1.0, [this] { fireTimerUpdate(); }) {}

    QObject* plugin = nullptr;
    std::unique_ptr<VTSKLTimerWindowControllerImpl> mainWindowController;
    // Start of the session on the clock of fnd::absoluteTimeGetCurrent; 0 means none is known.
    double startTime = 0;
    VTSKLPluginTimer updateTimer;
};

class VTSKLTimerPlugin : public VTSKLAbstractPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLPluginInterface_iid)
  public:
    VTSKLTimerPlugin();
    unsigned getPluginVersion() override { return 8192; }
    std::optional<QString> getTitle() override { return QStringLiteral("SKL Timer"); }
    QObject* getMainWindow() override;
    QObject* getMainView() override;
    void statusDidChange(unsigned type, QObject* sender) override;
};
