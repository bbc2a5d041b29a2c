/*
 * Sorts a selection reply by the command or report found in it and passes it to the manual or the
 * automatic branch. The manual branch checks the modem's report against the requested id, then
 * either stores the choice and rebuilds the popup or asks the user what to do. The automatic
 * branch adds a row for the operator the modem chose and may finish a pending reset by quitting
 * the program. Both set the roaming flag at their start; handleStateResult clears it, unless a
 * retry has started a new run.
 */
#include "klCopsSetReplyHandler.h"

#include "App.h"
#include "Application.h"
#include "CheckBox.h"
#include "CopsListParser.h"
#include "FensterTimedPleaseWait.h"
#include "FensterTrySetOpsOrAutomaticOrCancel.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "NetworkJobs.h"
#include "NetworkPopup.h"
#include "OperatorDisplay.h"
#include "PopupMenu.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"
#include "klConnectionInfo.h"
#include "klConnectionInfoStorage.h"

#include <QtDebug>

namespace G = GlobalsAndUtils;

namespace {
const QString kMarker = QStringLiteral("<StateToSet>");

// The id the pending manual selection asked for: from the connection record's marker, or
// from the echoed selection command.
QString requestedId(const QString& reply) {
    // A pending "<StateToSet>26202" has its marker at 1 and a marker length of 12, so the id is
    // read from position 13. Text without a marker is tried whole.
    if (App::ConnectionInfo) {
        const QString pending = App::ConnectionInfo->manualSelectedNetwork;
        const int m = rb::InStr(pending, kMarker);
        const QString id = m > 0 ? rb::Mid(pending, m + kMarker.size()) : pending;
        if (CopsListParser::isOperatorId(id)) return id;
    }
    // In at+cops=1,2,"26202" the search text is 4 characters long, so p + 4 is the first digit and
    // the field ends at the closing quote. An empty result means that no particular operator can
    // be checked.
    const int p = rb::InStr(reply, QStringLiteral(",2,\""));
    const QString echoed = p > 0 ? rb::NthField(rb::Mid(reply, p + 4), QStringLiteral("\""), 1) : QString();
    return CopsListParser::isOperatorId(echoed) ? echoed : QString();
}
}  // namespace

void klCopsSetReplyHandler::handleStateResult(const QString& reply) {
    const int a = rb::InStr(reply, QStringLiteral("cops=4,2"));
    const int b = rb::InStr(reply, QStringLiteral("cops=1,2"));
    const int c = rb::InStr(reply, QStringLiteral("cops: 1,2"));
    // A form that is absent adds 0, so with one form present s is its position: "at+cops=1,2" at
    // the start gives 4. manualSelection also uses s as the place from which it looks for OK.
    const int s = a + b + c;
    bool reselected = false;
    if (s >= 2)
        reselected = manualSelection(reply, s);
    else
        automaticSelection(reply);
    // A selection started again from the failure dialog keeps its busy state.
    if (reselected) return;
    // The early returns in automaticSelection rely on this ending to release the popup and close
    // the waiting window.
    if (NetworkJobs* jobs = NetworkJobs::ofMainWindow()) jobs->setPopUpMenuRoamingInProgress(false);
    NetworkPopup::showRoomer(false);
    FensterTimedPleaseWait::Get().Hide();
}

bool klCopsSetReplyHandler::manualSelection(const QString& reply, int s) {
    NetworkJobs* jobs = NetworkJobs::ofMainWindow();
    if (jobs) jobs->setPopUpMenuRoamingInProgress(true);
    const QString wanted = requestedId(reply);
    // Success only when the modem reports manual mode (or manual/automatic for "=4") on the
    // operator that was asked for, followed by OK; the echo alone proves nothing.
    const auto current = CopsListParser::parseCurrent(reply);
    const bool mode4 = rb::InStr(reply, QStringLiteral("cops=4,2")) > 0;
    const bool modeOk = current && (current->mode == 1 || (mode4 && current->mode == 4));
    // With no known requested id, whichever operator the modem reports is accepted.
    const bool operatorOk = current && (wanted.isEmpty() || current->oper == wanted);
    // The OK must stand at position 11 or later; the bare command "at+cops=1,2" alone is 11
    // characters long.
    const bool confirmed = rb::InStr(s, reply, QStringLiteral("OK")) >= 11 && modeOk && operatorOk;
    if (!confirmed) {
        switch (FensterTrySetOpsOrAutomaticOrCancel::Get().Ask()) {
        case 3:
            // This answer only clears the roaming preference box; no new run is reported, so the
            // caller ends the busy state.
            if (auto* box = WindowControls::control<rb::CheckBox>(QStringLiteral("Fenster6"),
                                                                  QStringLiteral("CheckBoxRoamingPref")))
                box->SetValue(false);
            break;
        case 2:
            if (rb::PopupMenu* popup = NetworkPopup::popup(); popup && jobs && !wanted.isEmpty()) {
                for (int i = 0; i < popup->ListCount(); ++i) {
                    // The retry goes through the popup row of the same network, since
                    // setActiveNetwork takes a row's text. Only the first match is tried, and
                    // comparing latestRun tells whether it started a run.
                    if (rb::InStr(popup->List(i), QStringLiteral("ID: ") + wanted + G::KR) == 0) continue;
                    const KlStateControlerSerial* before = jobs->latestRun();
                    jobs->setActiveNetwork(popup->List(i));
                    return jobs->latestRun() != before;
                }
            }
            break;
        default: break;
        }
        return false;
    }
    QString selected = wanted;
    if (App::ConnectionInfo) {
        // This is a reference, so removing the marker changes the record itself from pending to
        // confirmed before it is stored.
        QString& pending = App::ConnectionInfo->manualSelectedNetwork;
        if (const int m = rb::InStr(pending, kMarker); m > 0) pending = rb::Mid(pending, m + kMarker.size());
        selected = pending;
        if (App::ConnectionInfos) App::ConnectionInfos->insertConnectionInfo(App::ConnectionInfo);
    } else {
        qWarning("klCopsSetReplyHandler: no connection record yet; the manual choice is not stored");
    }
    // Network rows carry the tag in brackets; the bare word may occur in other rows' texts.
    NetworkPopup::keepOnlyContaining(QStringLiteral("[") + G::texte(389) + QStringLiteral("]"));
    if (!NetworkPopup::anyContains(G::texte(390))) NetworkPopup::popup()->AddRow(G::texte(390));
    rb::PopupMenu* popup = NetworkPopup::popup();
    popup->AddRow(G::texte(395));
    // The first row containing the id becomes the current one; an empty id leaves the selection
    // alone.
    for (int i = 0; i < popup->ListCount() && !selected.isEmpty(); ++i) {
        if (rb::InStr(popup->List(i), selected) == 0) continue;
        popup->SetListIndex(i);
        break;
    }
    return false;
}

void klCopsSetReplyHandler::automaticSelection(const QString& reply) {
    if (NetworkJobs* jobs = NetworkJobs::ofMainWindow()) jobs->setPopUpMenuRoamingInProgress(true);
    const int d = rb::InStr(reply, QStringLiteral("cops: 0,2"));
    const int e = rb::InStr(reply, QStringLiteral("cops=0"));
    // Both searches give 0 when nothing is found, so a reply without either form leaves the popup
    // as it is. The sum is also where the search for OK begins.
    if (d + e <= 1) return;
    if (rb::InStr(d + e, reply, QStringLiteral("OK")) == 0) return;
    // Only an answer that names the operator in numeric form gives a row.
    const auto current = CopsListParser::parseCurrent(reply);
    if (!current || current->mode != 0 || !CopsListParser::isOperatorId(current->oper)) return;
    const QString id = current->oper;
    // The row with text 375 is the one the scan's reply handler appends when its first row is a
    // network.
    NetworkPopup::removeAllContaining(G::texte(375));
    rb::PopupMenu* popup = NetworkPopup::popup();
    if (!popup) return;
    if (!NetworkPopup::anyContains(G::texte(390))) popup->AddRow(G::texte(390));
    const QString row = getPrettyOps(id);
    popup->InsertRow(0, row);
    popup->SetListIndex(0);
    NetworkPopup::showRoomer(false);
    // An ordinary automatic selection ends here; only a pending reset goes on to show the
    // operator, inform the user and quit.
    if (!App::bResetRoamcrestPending) return;
    if (auto* label = WindowControls::control<rb::StaticText>(QStringLiteral("Fenster6"),
                                                              QStringLiteral("StaticTextConnectionSettingsData")))
        label->SetText(row);
    rb::MsgBox(G::texte(162));
    if (rb::Application* app = rb::Application::Instance()) app->Quit(0);
    FensterTimedPleaseWait::Get().Hide();
    App::bResetRoamcrestPending = false;
}

QString klCopsSetReplyHandler::getPrettyOps(const QString& opsid) const { return OperatorDisplay::listBoxText(opsid); }
