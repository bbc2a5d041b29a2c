#pragma once
// The controller of the network-settings choice (App::ctrl_network): the table of every
// operator and settings record, filled once by the loader, its look-ups by identity, the
// row of the user's custom settings, and the application of a choice as if the modem had
// reported the operator; also the validity test against the distributor's preferred
// operators.
#include "CtrlSt.h"
#include "FetchConfigsInterface.h"
#include "FetchConfigsThread.h"
#include "NetworkSelection.h"
#include "SettingsTable.h"

#include <QPointer>
#include <QString>
#include <memory>

class vw_networkselectWindow;

class ctrl_networkselect : public CtrlSt, public FetchConfigsInterface, public NetworkSelection {
  public:
    ~ctrl_networkselect() override;
    // Builds the transition table (start state 2), the empty table and the hidden window.
    void Constructor();
    // Logs that nothing is driven by events any more; 0.
    int32_t iEvent(int32_t event) override;
    void setviewmanually();
    void setviewautomatically() override;
    // Starts the loader once with the program-wide communicator and countries.
    void runFetchConfigsThread();
    void endOfConfigsRead() override;

    // The custom-settings row (row 0) while custom settings are active; removed again.
    void addCustomSettingsToListBox();
    void removeCustomSettingsFromListBox();
    int32_t getIndexOfCustomSettingsEntry() const;

    OperatorPtr getChoosedOperator() const override { return choosedOperator; }
    ConfigPtr getChoosedConfig() const override { return choosedConfig; }
    ConfigList getChoosedConfigs() const override;
    // The first row's object of that id and type; while the loader has not ended, a miss is
    // answered from the database by the same ids.
    OperatorPtr getOperatorFromList(qint32 id, const QString& networkType) const override;
    ConfigList getConfigFromList(qint32 id, const QString& configType) const override;
    void activateChangesNewVersion(const OperatorPtr& op, const ConfigPtr& config) override;
    // A new manual selection window with the last choice preselected, shown modally.
    Choice runManualNetworkSelection() override;

    const SettingsTable& table() const { return mTable; }
    vw_networkselectWindow* networkSelectWindow() const;
    bool listAlreadyFilled = false;

    // The distributor's preferred operators decide, unless the id's number is below 10.
    static bool isAValidNetwork(const QString& identifier);

  private:
    std::unique_ptr<FetchConfigsThread> fetchConfigDataThread;
    SettingsTable mTable;
    QPointer<vw_networkselectWindow> mWindow;
    ConfigPtr choosedConfig;
    OperatorPtr choosedOperator;
};
