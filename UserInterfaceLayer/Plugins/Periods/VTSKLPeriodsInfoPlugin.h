#pragma once
// The period statistics plug-in: usage of the SIM in use in the current and the last accounting
// period, the current one refreshed every two seconds while connected.
#include "VTSKLAbstractPlugin.h"
#include "VTSKLPeriodBounds.h"
#include "VTSKLPeriodsWindowController.h"
#include "VTSKLPluginTimer.h"

class VTSKLPeriodsInfoPlugin : public VTSKLAbstractPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLPluginInterface_iid)
  public:
    VTSKLPeriodsInfoPlugin();

    unsigned getPluginVersion() override { return 8192; }
    std::optional<QString> getTitle() override { return QStringLiteral("SKL Periods Statistics"); }
    QObject* getMainWindow() override { return periodsWindowController.window(); }
    QObject* getMainView() override;
    void update() override;
    void statusDidChange(unsigned type, QObject* sender) override;

    void updatePeriodsData();
    void updateCurrentPeriod();
    void startStatsUpdate() { updateStatsTimer.start(); }
    void stopStatsUpdate() { updateStatsTimer.stop(); }
    bool isUpdating() const { return updateStatsTimer.isRunning(); }
    VTSKLPeriodsWindowController& windowController() { return periodsWindowController; }

  private:
    // Reads and shows the current period's snapshot with the stored bounds.
    void showCurrentPeriod(const VTSKLConnectionDevice& device);

    VTSKLPeriodsWindowController periodsWindowController;
    VTSKLPluginTimer updateStatsTimer;
    VTSKLPeriodBounds bounds;
};
