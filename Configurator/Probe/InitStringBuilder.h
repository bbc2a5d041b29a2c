#pragma once
// The modem init command of the chosen transmission mode, as a function of the probed
// device, the port, the operator and the previous run's middle part: the command sent to
// the modem, its modem-script form for the connection profile, the mode's caption, and
// the two parameter-set members it adjusts on the way.
#include <QString>
#include <cstdint>
#include <functional>

namespace InitStringBuilder {

struct Inputs {
    int32_t mode = 0;  // TransmissionModeIndex
    int32_t modemTyp = 0;
    int32_t interfaceKind = 0;
    bool irda = false;
    bool xDMA = false;
    bool cbst7 = false;
    QString modemName;
    QString model;
    QString gsmTyp;  // technologies joined by "&"
    QString gdcontCid;
    QString modemInitString;  // device init commands without the leading "AT"
    QString previousMiddle;   // AT_MID_INIT as the previous run left it
    QString gdial;
    QString ctry;
    QString osbm;
    QString operatorId;  // MCC and MNC digits, or a marker for none
    int32_t firstRun = 0;
    QString bearerCommand;  // the device class's bearer command for the mode
    QString text150;
    // The packet-data caption for a GPRS timeslot text.
    std::function<QString(const QString&)> packetCaption;
};

struct Result {
    QString addInit;     // AT_ADD_INIT
    QString midInit;     // AT_MID_INIT
    QString caption;     // Anzeige
    QString scriptInit;  // AT_MI_OT
    QString command;     // SendeString
    QString modemInitString;
    QString gdial;
    bool save = false;  // the settings file is to be rewritten
};

Result build(const Inputs& in);

// V.250 joining, except that a bare "AT" takes the next command without a separator.
QString joinCommand(const QString& line, const QString& command);

}  // namespace InitStringBuilder
