// GSMNetworks::check_RC_Roaming and its pre-scan; klConnectionInfo's display text of its
// operator.
#include "NetworkServiceCheck.h"

#include "App.h"
#include "Application.h"
#include "CopsListParser.h"
#include "DBCommunicator.h"
#include "Editions.h"
#include "F_Quit.h"
#include "Fenster6.h"
#include "GSMNetworks.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "ModulUtils.h"
#include "MsgBox.h"
#include "PopupMenu.h"
#include "StaticText.h"
#include "Text.h"
#include "WatchdogPause.h"
#include "WindowControls.h"
#include "differFunktions.h"
#include "klConnectionInfo.h"
#include "klConnectionInfoStorage.h"
#include "klPhone.h"
#include "klRoamingPhone.h"

// Also refreshes currOperator, which becomes null when the database is not there or does not know
// the id; the text is then empty.
QString klConnectionInfo::getActiveNetworkToDisplay() {
    currOperator = GlobalDBProperties::dbComm ? GlobalDBProperties::dbComm->getRealOperator(opsid) : nullptr;
    return currOperator ? currOperator->getStringRepresentationForListBox() : QString();
}

namespace GSMNetworks {

namespace G = GlobalsAndUtils;

namespace {

// The field separator of operator answers and of the stored choice.
const QString kComma = QStringLiteral(",");

bool has(const QString& text, const QString& part) { return rb::InStr(text, part) > 0; }

// Callers test the result for null before using it.
template <class T>
T* control(const char* name) {
    return WindowControls::control<T>(QStringLiteral("Fenster6"), QString::fromLatin1(name));
}

rb::PopupMenu* activeNetworks() { return control<rb::PopupMenu>("PopupMenuActiveNetworkData"); }

// The popup's rows change without the main window reacting to them.
struct RefillingPopup {
    // The flag falls when the scope is left, on early returns too. It is not counted, so these
    // scopes must not be nested: the inner one would clear the flag for the outer.
    RefillingPopup() { flag(true); }
    ~RefillingPopup() { flag(false); }
    static void flag(bool inProgress) {
        if (NetworkJobs* jobs = NetworkJobs::ofMainWindow()) jobs->setPopUpMenuRoamingInProgress(inProgress);
    }
};

// The search row is left out for the cards that cannot scan in the roaming view.
bool offersSearch() {
    // Without a phone object the row is offered. Modem id 1503 loses it in general, the model
    // named below just in edition 201.
    if (!App::mPhone) return true;
    if (App::mPhone->mModemID == 1503) return false;
    return !(rb::SameText(App::mPhone->mModemName, QStringLiteral("HUAWEI E220 HSDPA USB MODEM")) &&
             Editions::getEdition() == 201);
}

// Manual selection meets a roaming SIM: switched off for the next start, and the program quits.
void endManualSelectionForRoaming() {
    {
        // The inner block ends the watchdog pause before the settings are written.
        WatchdogPause pause;
        rb::MsgBox(
            QStringLiteral("A roaming situation is detected. We therefore disable the manual network selection "
                           "and quit. Please Start again."));
    }
    Fenster6::setTicked("CheckBoxOPS_Manually", false);
    // The manual choice is cleared before Write_INI, so that the saved settings start the next run
    // in automatic mode.
    G::OPS_Manually = false;
    G::OPS_Manually_Info.clear();
    G::FirstRun = 0;
    G::Sichernsettings = 1;
    IniFiles::Write_INI();
    G::F_Quit();
}

// Picks the answer to evaluate for a SIM registered abroad. A SIM with a stored connection goes on
// with the visited network's line; a new SIM gets an answer made from its home network, provided
// its IMSI is long enough.
QString roaming(const QString& reply, const std::shared_ptr<klConnectionInfo>& record, const QString& operatorLine) {
    if (Fenster6* main = Fenster6::Reach()) main->setRoamingGUIElements_Visible(true);
    if (G::OPS_Manually) {
        endManualSelectionForRoaming();
        return reply;
    }
    const auto& store = App::ConnectionInfos;
    if (store && !store->Connections.isEmpty() && store->getConnectionInfo(record->SimCardIMI)) {
        ModulUtils::debugmsg(QStringLiteral("Usable old stuff!"));
        RefillingPopup refilling;
        if (rb::PopupMenu* popup = activeNetworks()) {
            popup->DeleteAllRows();
            popup->AddRow(G::texte(374));
        }
        // The decomposed line lacks its plus sign, and get_opsPart2 ends without result unless it
        // finds "+COPS:".
        return QStringLiteral("+") + operatorLine;
    }
    check_Roaming_RC_PreScan(record);
    // The operator id is derived from the start of the IMSI, so more than five digits are
    // required. A SIM of network 26207 yields +COPS: 0,2, "26207", which get_opsPart2 reads as a
    // numeric answer.
    if (record->SimCardIMI.size() > 5)
        return QStringLiteral("+COPS: 0,2, ") + G::QM + differFunktions::retrieveOPSIDFromIMSI(record->SimCardIMI) +
               G::QM;
    ModulUtils::debugmsg(QStringLiteral("check_RC_ROAMING a roaming situation occured but the cimi was not detected."));
    return QStringLiteral("+") + operatorLine;
}

}  // namespace

// Returns the operator line for evaluation and reports through networkFound whether the SIM is
// registered; when it is false, get_opsPart2 prompts the user. An empty result makes get_opsPart2
// stop without a prompt, since networkFound stays true in those cases.
QString check_RC_Roaming(const QString& reply, bool& resetPending) {
    networkFound = true;
    const bool combined =
        has(reply, QStringLiteral("cops")) && has(reply, QStringLiteral("creg")) && has(reply, QStringLiteral("ok"));
    if (!combined) {
        if (Fenster6::ticked("CheckBoxRoamingPref")) {
            // With no record passed, the pre-scan takes the popup's first row from the text shown
            // in the window and leaves App::ConnectionInfo to the next line.
            check_Roaming_RC_PreScan(nullptr);
            App::ConnectionInfo = std::make_shared<klConnectionInfo>();
            return {};
        }
        return G::OPS_Manually ? reply : QString();
    }
    const klRoamingPhone phone;
    QString status, operatorLine, registration, imsi;
    phone.decomposeExtendeCopsCallReply(reply, status, operatorLine, registration, imsi);
    auto record = std::make_shared<klConnectionInfo>();
    record->SimCardIMI = imsi;
    record->Cops = operatorLine;
    record->retrieveOpsIDFromCops();
    // The pointer is shared, so the opsid and creg filled in below also show in
    // App::ConnectionInfo.
    App::ConnectionInfo = record;
    if (record->opsid.isEmpty()) {
        // Fallback from the line's end: COPS: 0,2,"26207" without quotes ends in ",26207", which
        // gives "26207", while a six-digit id such as "310410" is kept whole.
        const QString last = rb::Right(QString(operatorLine).remove(G::QM), 6);
        record->opsid = last.startsWith(kComma) ? last.mid(1) : last;
    }
    record->creg = registration;

    const QString ownLine = QStringLiteral("+") + operatorLine;
    const int state = CopsListParser::registrationState(registration);
    // State 1 is registration in the home network, so the SIM's own line can be evaluated
    // directly.
    if (state == 1) return ownLine;
    // "COPS: 1" is seven characters long, so the size test singles out a line with the manual mode
    // and no operator after it.
    if (has(operatorLine, QStringLiteral("COPS: 1")) && operatorLine.size() < 8) {
        resetPending = true;
        App::bResetRoamcrestPending = true;
        return {};
    }
    switch (state) {
    case 2:
        networkFound = false;
        if (App::ConnectionInfos && App::ConnectionInfos->getConnectionInfo(imsi))
            ModulUtils::debugmsg(QStringLiteral("use the old stuff!"));
        return ownLine;
    case 4:
        networkFound = false;
        if (!App::mPhone || App::mPhone->mModemID != 1803) ModulUtils::debugmsg(QStringLiteral("cregstring, '0,4'"));
        return ownLine;
    case 5: return roaming(reply, record, operatorLine);
    default:
        // The reply names the SIM: the debug text does not carry it.
        networkFound = false;
        ModulUtils::debugmsg(QStringLiteral("Ups unexpected value from creg in check_RC_ROOMING!"));
        return ownLine;
    }
}

// Builds the popup with the active network first and the search row second. With neither a record
// nor the roaming preference, the existing rows stay and just selection, position and visibility
// change.
void check_Roaming_RC_PreScan(const std::shared_ptr<klConnectionInfo>& record) {
    const bool search = offersSearch();
    // Done before the popup is looked up, so the record is published even when there is no popup.
    if (record) App::ConnectionInfo = record;
    rb::PopupMenu* popup = activeNetworks();
    if (!popup) return;
    // Lives to the end of the function, so the selection of row 0 is covered as well as the row
    // changes.
    RefillingPopup refilling;
    QString first;
    if (record || Fenster6::ticked("CheckBoxRoamingPref")) {
        const auto* label = control<rb::StaticText>("StaticTextConnectionSettingsData");
        first = record ? record->getActiveNetworkToDisplay() : label ? label->Text() : QString();
        popup->DeleteAllRows();
        if (search) popup->AddRow(G::texte(374));
        // Inserted at 0 after the search row was added, which pushes that row down and lets index
        // 0 select the network.
        popup->InsertRow(0, first);
    }
    if (has(first, G::texte(389))) popup->AddRow(G::texte(395));
    popup->SetListIndex(0);
    popup->SetVisible(true);
    if (const auto* status = control<rb::StaticText>("StaticTextModemstatus")) popup->SetLeft(status->Left());
    if (auto* caption = control<rb::StaticText>("StaticTextActiveNetwork")) caption->SetVisible(true);
}

}  // namespace GSMNetworks
