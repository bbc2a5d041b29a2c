#pragma once
// What the main window's operator selection and the network service check ask of the
// network selection controller (App::ctrl_network): its last choice, the look-ups of the
// stored choice in its list of every operator and settings record, the manual selection
// window, and the application of a choice.
#include "Config.h"
#include "NetworkOperator.h"

#include <cstdint>

class NetworkSelection {
  public:
    // The outcome of the manual network selection window.
    struct Choice {
        bool configChoosed = false;
        bool customSettingsChoosed = false;
        OperatorPtr op;
        ConfigPtr config;
    };

    virtual ~NetworkSelection() = default;

    virtual OperatorPtr getChoosedOperator() const = 0;
    virtual ConfigPtr getChoosedConfig() const = 0;
    // The chosen record as a list of one; empty without one.
    virtual ConfigList getChoosedConfigs() const = 0;
    // The operator and the records of the list with that id and type; none or empty when
    // the list holds none (yet).
    virtual OperatorPtr getOperatorFromList(qint32 id, const QString& networkType) const = 0;
    virtual ConfigList getConfigFromList(qint32 id, const QString& configType) const = 0;
    virtual int32_t iEvent(int32_t event) = 0;
    // Applies a choice as if the modem had reported the operator.
    virtual void activateChangesNewVersion(const OperatorPtr& op, const ConfigPtr& config) = 0;
    // Back to the automatic view of the choice.
    virtual void setviewautomatically() = 0;
    // Shows the manual network selection window modally, preselecting the last choice.
    virtual Choice runManualNetworkSelection() = 0;
};
