#pragma once
// The network service check: command group 5 (the SIM's IMSI, then the operator query of
// the device), the recording and evaluation of the operator answer into the current
// operator id, the operator of the database and its default settings record published to
// the dial-up values, the prompt that hands the choice to the user, and the roaming check
// of the Roamcrest cards.
#include <QString>
#include <functional>
#include <memory>

class klConnectionInfo;

namespace GSMNetworks {

// Told when the check has ended the modem's initialisation (unattended runs log it).
inline std::function<void()> initialisationEnded;

// Step handler of command group 5, re-entered on every reply, time-out and start.
void Check_Netzdienst();
// Registers group 5 with the legacy engine and the check's hooks of the main window (at
// program start).
void registerGroup();

// Prepares the modem's operator answer (device fixes, the manual choice's substitute) and
// hands it to get_opsPart2.
void get_ops();
// Evaluates an operator answer: operator id, database operator, published settings record,
// display.
void get_opsPart2(const QString& answer, const QString& reply, bool manual);

// The numeric operator answer of an operator id, as a manual choice stands in for one.
QString numericOperatorAnswer(const QString& opsid);

// The operator id an operator answer gives: its numeric operator, or a name that is one
// (a phone that knows no name for the network); empty otherwise.
QString answeredNetwork(const QString& answer);
// Where the operator answer names no operator of the database: evaluates the numeric
// answer of the SIM's network, which is the registered network `registered` abroad and
// the home network of the SIM's IMSI at home; where the database knows neither, the
// user is told and the manual selection opens.
void evaluateNetworkOfSim(const QString& registered);
// After a name answer, group 5 asks for the registered network's number once
// ("AT+COPS=3,2;+COPS?"); false when the check is not at its operator step or has asked.
bool askRegisteredNetwork();
// The check waits for the answer to that question.
inline bool registeredNetworkAsked = false;

// Sets the current operator id: "LEER" and empty as they are, an all-zero id ticks the
// manual selection, any other text its canonical form (empty for an unknown MCC).
void SetOps_ID(const QString& opsid);

// The choose-settings prompt: back until the user quits, goes back to automatic selection
// or completes a manual choice.
void letUserChooseSettingsManually(const QString& message);
// The prompt's message when the operator or its settings cannot be settled.
QString chooseSettingsMessage();
// True while the prompt is open.
bool promptOpen();
// Opens the manual selection; true when a manual choice or the custom settings are on.
bool chooseSettingsManually();

// The roaming check of a combined operator, registration and IMSI answer: the record of
// the SIM, the registration state, the roaming view; the operator answer to evaluate.
QString check_RC_Roaming(const QString& reply, bool& resetPending);
// Fills the active-network popup of the roaming view; a record becomes App::ConnectionInfo.
void check_Roaming_RC_PreScan(const std::shared_ptr<klConnectionInfo>& record);

// Module state back to its start (for tests).
void reset();

}  // namespace GSMNetworks
