#pragma once
// The controller of the network-settings choice, as far as start-up uses it: its hidden
// list of every operator and settings record, filled once by a worker thread, and the
// validity test against the distributor's preferred operators. The network-settings
// selection builds the rest of the controller.
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

class ctrl_networkselect {
  public:
    ctrl_networkselect() = default;
    // Stops the worker between countries and waits for it.
    ~ctrl_networkselect();
    ctrl_networkselect(const ctrl_networkselect&) = delete;
    ctrl_networkselect& operator=(const ctrl_networkselect&) = delete;

    // Builds the hidden list and the controller's state.
    void Constructor();
    // Starts the worker once with the program-wide database communicator and countries;
    // a second call does nothing.
    void runFetchConfigsThread();
    // Waits until the worker has ended (it ends by itself after the last country).
    void waitForFetchConfigs();

    // While custom settings are in use, their record's name is a row of the hidden list:
    // the first one when it was missing.
    void addCustomSettingsToListBox();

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
