#pragma once
// The controller of the network-settings choice, as far as start-up uses it: its hidden
// list of every operator and settings record, filled once by a worker thread, and the
// validity test against the distributor's preferred operators. The network-settings
// selection builds the rest of the controller.
#include "NetworkSelection.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

class ctrl_networkselect : public NetworkSelection {
public:
    ctrl_networkselect() = default;
    // Stops the worker between countries and waits for it.
    ~ctrl_networkselect() override;
    ctrl_networkselect(const ctrl_networkselect&) = delete;
    ctrl_networkselect& operator=(const ctrl_networkselect&) = delete;

    // Builds the hidden list and the controller's state.
    void Constructor();
    // Starts the worker once with the program-wide database communicator and countries;
    // a second call does nothing.
    void runFetchConfigsThread();
    // Waits until the worker has ended (it ends by itself after the last country).
    void waitForFetchConfigs();

    // Until the selection windows exist nothing is chosen and the list's rows carry no
    // objects: every look-up finds nothing.
    OperatorPtr getChoosedOperator() const override { return nullptr; }
    ConfigPtr getChoosedConfig() const override { return nullptr; }
    ConfigList getChoosedConfigs() const override { return {}; }
    OperatorPtr getOperatorFromList(qint32, const QString&) const override { return nullptr; }
    ConfigList getConfigFromList(qint32, const QString&) const override { return {}; }
    int32_t iEvent(int32_t) override { return 0; }
    void activateChangesNewVersion(const OperatorPtr&, const ConfigPtr&) override {}
    void setviewautomatically() override {}
    Choice runManualNetworkSelection() override { return {}; }

    // The rows of the hidden list so far.
    QStringList rows() const;

    // The distributor's preferred operators decide, unless the id's number is below 10.
    static bool isAValidNetwork(const QString& identifier);

private:
    void FetchConfigsThread();
    void appendRow(const QString& row);

    mutable std::mutex mLock;
    QStringList mRows;
    std::thread mWorker;
    std::atomic<bool> mStop{false};
};
