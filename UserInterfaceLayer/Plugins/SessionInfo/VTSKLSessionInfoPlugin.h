/*
 * Pairs a window controller, which owns the labels and knows how to fill them, with the plug-in
 * object that the host talks to. The plug-in holds the controller by value, so the window lives
 * exactly as long as the plug-in does. Data flows one way: updateSessionData reads the figures and
 * passes them to the controller as one set of texts.
 */
#pragma once
// The last-session statistics plug-in: duration and bytes of the last session of the SIM in use,
// read when the host asks for an update.
#include "VTSKLAbstractPlugin.h"
#include "VTSKLPluginView.h"
#include "VTSKLStatisticsTexts.h"

class VTSKLSessionInfoWindowController {
  public:
    VTSKLSessionInfoWindowController();
    QWidget* window() { return view.window(); }
    QWidget* mainView() const { return view.mainView(); }
    void setSessionTimeString(const QString& s) { sklplugin::setTitledField(sessionTime, nullptr, s); }
    void setSessionUpString(const QString& s) { sklplugin::setTitledField(sessionUp, upTitle, s); }
    void setSessionDownString(const QString& s) { sklplugin::setTitledField(sessionDown, downTitle, s); }
    void setSessionTotalString(const QString& s) { sklplugin::setTitledField(sessionTotal, totalTitle, s); }
    void showTexts(const VTSKLSessionTexts& texts);
    // Clearing is showing a set of default texts, so it takes the same path through the four
    // setters as real figures do.
    void clearFields() { showTexts({}); }

  private:
    sklplugin::PluginWindow view;
    // The labels are made by view in the constructor and are not deleted here.
    QLabel *sessionTime, *sessionUp, *sessionDown, *sessionTotal, *upTitle, *downTitle, *totalTitle;
};

class VTSKLSessionInfoPlugin : public VTSKLAbstractPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VTSKLPluginInterface_iid)
  public:
    VTSKLSessionInfoPlugin();
    unsigned getPluginVersion() override { return 8192; }
    std::optional<QString> getTitle() override { return QStringLiteral("SKL Last Session Statistics"); }
    QObject* getMainWindow() override { return sessionInfoWinController.window(); }
    QObject* getMainView() override;
    void update() override;

    void updateSessionData();
    VTSKLSessionInfoWindowController& windowController() { return sessionInfoWinController; }

  private:
    VTSKLSessionInfoWindowController sessionInfoWinController;
};
