/*
 * Shows statistics for two periods side by side, with one label per figure and a string setter for
 * each label. A caller can fill single figures through the setters or hand over a whole period's
 * texts with showTexts, which picks the period by number. The setters all go through
 * sklplugin::setTitledField, so a figure's text and its caption are handled in one call.
 */
#pragma once
// The period statistics window: time, up, down and total of the current and the last period.
#include "VTSKLPluginView.h"
#include "VTSKLStatisticsTexts.h"

class VTSKLPeriodsWindowController {
  public:
    VTSKLPeriodsWindowController();

    QWidget* window() { return view.window(); }
    QWidget* mainView() const { return view.mainView(); }

    // The time has no caption label of its own, hence the null title; the byte figures pass
    // theirs.
    void setCurrentPeriodTimeString(const QString& s) { sklplugin::setTitledField(currentPeriodTime, nullptr, s); }
    void setCurrentPeriodUpString(const QString& s) { sklplugin::setTitledField(currentPeriodUp, currentUpTitle, s); }
    void setCurrentPeriodDownString(const QString& s) {
        sklplugin::setTitledField(currentPeriodDown, currentDownTitle, s);
    }
    void setCurrentPeriodTotalString(const QString& s) {
        sklplugin::setTitledField(currentPeriodTotal, currentTotalTitle, s);
    }
    void setLastPeriodTimeString(const QString& s) { sklplugin::setTitledField(lastPeriodTime, nullptr, s); }
    void setLastPeriodUpString(const QString& s) { sklplugin::setTitledField(lastPeriodUp, lastUpTitle, s); }
    void setLastPeriodDownString(const QString& s) { sklplugin::setTitledField(lastPeriodDown, lastDownTitle, s); }
    void setLastPeriodTotalString(const QString& s) { sklplugin::setTitledField(lastPeriodTotal, lastTotalTitle, s); }
    // Period 0 current, 1 last.
    void showTexts(const VTSKLSessionTexts& texts, int period);
    void clearFields();

  private:
    sklplugin::PluginWindow view;
    // These pointers have no initial value here, so the constructor must set them before a setter
    // runs.
    QLabel *currentPeriodTime, *currentPeriodUp, *currentPeriodDown, *currentPeriodTotal;
    QLabel *lastPeriodTime, *lastPeriodUp, *lastPeriodDown, *lastPeriodTotal;
    QLabel *currentUpTitle, *currentDownTitle, *currentTotalTitle, *lastUpTitle, *lastDownTitle, *lastTotalTitle;
    QLabel* periodTitle;
};
