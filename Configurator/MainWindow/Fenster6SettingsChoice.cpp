// Fenster6: the connection-settings display with its two popups, and the choice between
// automatic, manual and custom settings.
#include "App.h"
#include "CheckBox.h"
#include "Communication.h"
#include "ConfigCustomSettings.h"
#include "CustomSettingsOperator.h"
#include "EingabeVPNWindow.h"
#include "Fenster1.h"
#include "Fenster6.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "MsgBox.h"
#include "NetworkPopup.h"
#include "NetworkSelection.h"
#include "PopupMenu.h"
#include "PushButton.h"
#include "StaticText.h"
#include "TabPanel.h"
#include "TimerControl.h"
#include "klConnectionInfo.h"
#include "klStatedSerial.h"

#include <algorithm>

namespace G = GlobalsAndUtils;

namespace {

// Keeps the settings display and the choice between automatic, manual and custom settings in step
// with the globals that hold it. The display is either a popup or a plain label, and its second
// row offers the switch to the other mode. A pick there runs through manualNetworkSelectionAction,
// which ends in the automatic selection, a configuration activated by the NetworkSelection
// controller, or custom settings. The controller comes from a callable that may be unset, so users
// of this accessor test for null. Changes made by code are fenced off from picks by
// mSettingsPopupByCode and by named marks, which are cleared before a control is changed and set
// again afterwards.
NetworkSelection* selection() { return Fenster6::networkSelection ? Fenster6::networkSelection() : nullptr; }

bool containsText(const QString& row, const QString& text) { return row.contains(text, Qt::CaseInsensitive); }

// Sets a flag for the time of a change and restores it afterwards.
class Guard {
  public:
    explicit Guard(bool& flag) : mFlag(flag), mWas(flag) { mFlag = true; }
    // Restores the earlier value rather than false, so a nested guard does not end the protection
    // of the outer one.
    ~Guard() { mFlag = mWas; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    // Held by reference, so the flag has to outlive the guard.
    bool& mFlag;
    bool mWas;
};

}  // namespace

// Shows the text in the popup when roaming is preferred or in progress, and otherwise in the
// label. Without a popup control the label is used in either case.
void Fenster6::setConnectionSettingsData_Text(const QString& text, int32_t index, bool asPopup) {
    (void)asPopup;
    auto* popup = control<rb::PopupMenu>("PopupMenuConnectionSettingsData");
    auto* label = control<rb::StaticText>("StaticTextConnectionSettingsData");
    const bool popupForm = ticked("CheckBoxRoamingPref") || (App::ConnectionInfo && App::ConnectionInfo->IsInRoaming());
    if (popup && popupForm) {
        {
            // Showing a text is no choice of the selection mode.
            const Guard byCode(mSettingsPopupByCode);
            // Replaces a row, or appends when the index lies past the end. With two rows and index
            // 1, row 1 is removed and the text goes in at 1; with index 5 nothing is removed and
            // the text lands at 2. A negative index counts as 0.
            const int row = std::max(0, index);
            if (row < popup->ListCount()) popup->RemoveRow(row);
            const int at = std::min(row, popup->ListCount());
            popup->InsertRow(at, text);
            popup->SetListIndex(at);
        }
        if (label) label->SetVisible(false);
        popup->SetVisible(true);
        return;
    }
    if (label) {
        label->SetText(text);
        label->SetVisible(true);
    }
    if (popup) popup->SetVisible(false);
    // The label form has no network list beside it, so that popup is hidden as well.
    if (auto* active = control<rb::PopupMenu>("PopupMenuActiveNetworkData")) active->SetVisible(false);
}

// Applies the visibility to the form in use and hides the other, so popup and label do not show
// together. The form is decided by the same test as in setConnectionSettingsData_Text, and the two
// must stay alike.
void Fenster6::setConnectionSettingsData_Visible(bool visible) {
    auto* popup = control<rb::PopupMenu>("PopupMenuConnectionSettingsData");
    auto* label = control<rb::StaticText>("StaticTextConnectionSettingsData");
    const bool popupForm =
        popup && (ticked("CheckBoxRoamingPref") || (App::ConnectionInfo && App::ConnectionInfo->IsInRoaming()));
    // The popup keeps its rows: the roaming view's action row stays for the text that follows.
    if (popup) popup->SetVisible(visible && popupForm);
    if (label) label->SetVisible(visible && !popupForm);
}

void Fenster6::setRoamingGUIElements_Visible(bool visible) {
    auto* settings = control<rb::PopupMenu>("PopupMenuConnectionSettingsData");
    auto* active = control<rb::PopupMenu>("PopupMenuActiveNetworkData");
    auto* caption = control<rb::StaticText>("StaticTextActiveNetwork");
    auto* label = control<rb::StaticText>("StaticTextConnectionSettingsData");
    const auto* status = control<rb::StaticText>("StaticTextModemstatus");
    // Popups and caption line up with the modem status text; without that text they go to the left
    // edge.
    const int left = status ? status->Left() : 0;
    if (visible) {
        if (settings) {
            const Guard byCode(mSettingsPopupByCode);
            settings->DeleteAllRows();
            // Row 0 takes over the label's text and row 1 becomes the action row. The tag true on
            // row 1 tells PopupMenuConnectionSettingsData_Change that picking it asks for a manual
            // choice.
            settings->AddRow(label ? label->Text() : QString());
            settings->AddRow(G::texte(374));
            settings->SetRowTag(1, true);
            settings->SetListIndex(0);
            settings->SetLeft(left);
            settings->SetVisible(true);
        }
        if (label) label->SetVisible(false);
        if (caption) caption->SetVisible(true);
        if (active) {
            active->SetLeft(left);
            active->SetVisible(true);
        }
        return;
    }
    if (caption) caption->SetLeft(left);
    if (settings) settings->SetVisible(false);
    if (caption) caption->SetVisible(false);
    if (active) active->SetVisible(false);
    // The way back: row 0 returns its text to the label. An empty row or an empty popup leaves the
    // label's old text standing.
    if (label && settings && settings->ListCount() > 0 && !settings->List(0).isEmpty())
        label->SetText(settings->List(0));
}

void Fenster6::PopupMenuActiveNetworkData_Change() {
    // A reference to the member, so setting it also stops nested calls while rows are removed or
    // inserted below.
    bool& busy = mPopUpMenuRoamingInProgress;
    auto* popup = control<rb::PopupMenu>("PopupMenuActiveNetworkData");
    if (busy || !popup || popup->ListIndex() < 0) return;
    busy = true;
    const int picked = popup->ListIndex();
    // Taken as a copy before the branches change the rows, since the picked index may no longer
    // fit afterwards.
    const QString row = popup->List(picked);
    if (row.compare(G::texte(374), Qt::CaseInsensitive) == 0) {
        if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
        getReachableNetworks(false);
    } else if (containsText(row, QStringLiteral("[") + G::texte(389) + QStringLiteral("]"))) {
        // Row 0 holds the network already active, so picking it sends no command.
        if (picked != 0) {
            // The whole id is kept, so a three-digit network code is remembered as it is.
            const QString id = NetworkPopup::operatorIdOfRow(row);
            // Remembered before the command goes out. A row with id 26202 stores
            // <StateToSet>26202; a row without an id keeps the old value, and setActiveNetwork
            // then returns without sending.
            if (App::ConnectionInfo && !id.isEmpty())
                App::ConnectionInfo->manualSelectedNetwork = QStringLiteral("<StateToSet>") + id;
            setActiveNetwork(row);
        }
    } else if (containsText(row, G::texte(390))) {
        // Counts down from the end so that a removal does not shift the rows still to be removed.
        // Row 0 stays.
        for (int i = popup->ListCount() - 1; i >= 1; --i) popup->RemoveRow(i);
        getReachableNetworks(false);
    } else if (containsText(row, G::texte(395))) {
        setActiveNetworkToAutomatic();
    }
    busy = false;
}

void Fenster6::PopupMenuConnectionSettingsData_Change() {
    auto* popup = control<rb::PopupMenu>("PopupMenuConnectionSettingsData");
    auto* box = control<rb::CheckBox>("CheckBoxOPS_Manually");
    // Only the action row at index 1 leads to a change; row 0 merely displays the current
    // settings.
    if (mSettingsPopupByCode || !popup || !box || popup->ListIndex() != 1) return;
    // Read first, because the action row and its tag are replaced further down.
    const bool manual = popup->RowTag(1).toBool();
    // The legacy engine gets the modem's data again.
    if (klStatedSerial* port = Fenster1::Serial1(G::SER)) port->mControlerActive = false;
    setMark("CheckBoxOPS_Manually_Initialized", false);
    box->SetValue(manual);
    manualNetworkSelectionAction(box->Value());
    // Read again, because a cancelled manual choice may have unticked the box. The row must follow
    // the outcome and not the wish: after such a cancel it offers the manual choice again with tag
    // true.
    const bool nowManual = box->Value();
    setMark("CheckBoxOPS_Manually_Initialized", true);
    updateConnectionSettingsPopupMenuState(!nowManual);
}

void Fenster6::setAutomaticallySelection() {
    if (NetworkSelection* controller = selection()) controller->setviewautomatically();
    // A device that cannot report its operator stays with a manual choice.
    G::OPS_Manually = !G::COPS;
    G::OPS_Manually_Info = QStringLiteral("0");
    const QString caller = QStringLiteral("ctrl_networkselect");
    // Step and command are set and the settings written before Message_Handler runs, so it finds
    // the new mode in place.
    Communication::SetBefehlStep(1, caller);
    Communication::SetBefehl(5, caller);
    G::Sichernsettings = 1;
    IniFiles::Write_INI();
    Communication::Message_Handler();
}

// False returns to automatic settings, or to the last manual configuration on a device without
// G::COPS. True asks the user and handles four outcomes: a configuration, custom settings, a
// cancel with no automatic mode to return to, and a plain cancel.
void Fenster6::manualNetworkSelectionAction(bool manual) {
    if (!manual) {
        if (!G::COPS)
            chooseLastManualConfigOrOpenWindowToChoose();
        else
            setAutomaticallySelection();
        return;
    }
    NetworkSelection* controller = selection();
    // Without a controller an empty Choice stands in and is handled like a cancel.
    const NetworkSelection::Choice choice =
        controller ? controller->runManualNetworkSelection() : NetworkSelection::Choice{};
    if (choice.configChoosed) {
        if (ticked("CheckBoxVPN")) {
            GlobalDBProperties::customSettingsActive = false;
            // With this mark cleared, customNetworkSelectionAction stops before its mode change.
            // Otherwise unticking the box could start the automatic selection and overwrite the
            // configuration just chosen.
            setMark("CheckBoxVPN_initialized", false);
            G::VPN = false;
            setTicked("CheckBoxVPN", false);
            setMark("CheckBoxVPN_initialized", true);
        }
        // Left custom settings: the manual box must be usable again to untick it.
        if (auto* box = control<rb::CheckBox>("CheckBoxOPS_Manually")) box->SetEnabled(true);
        G::OPS_Manually = true;
        G::OPS_Manually_Info = QStringLiteral("1");
        controller->activateChangesNewVersion(choice.op, choice.config);
        updateConnectionSettingsPopupMenuState(false);
        // The choice holds on the next start, as the return to automatic settings does.
        G::Sichernsettings = 1;
        IniFiles::Write_INI();
    } else if (choice.customSettingsChoosed) {
        // Ticking the box is covered by its own mark, and the custom action is then called
        // directly, followed by its tab and sheet.
        setMark("CheckBoxVPNIsActivated", false);
        setTicked("CheckBoxVPN", true);
        customNetworkSelectionAction(true);
        setMark("CheckBoxVPNIsActivated", true);
        if (auto* tabs = control<rb::TabPanel>("TabPanel1")) tabs->SetValue(1);
        openEingabeVPNSheetWindow();
    } else if (!G::COPS) {
        // Cancelled without a way back to automatic settings: the last choice, else the
        // question that also offers to quit; no window reopens by itself.
        if (controller && controller->getChoosedOperator() && controller->getChoosedConfig())
            chooseLastManualConfigOrOpenWindowToChoose();
        else if (cancelledWithoutChoice)
            cancelledWithoutChoice();
    } else {
        // With automatic selection available a cancel unticks the box and activates nothing.
        // PopupMenuConnectionSettingsData_Change reads the box to learn this.
        setTicked("CheckBoxOPS_Manually", false);
    }
}

void Fenster6::chooseLastManualConfigOrOpenWindowToChoose() {
    NetworkSelection* controller = selection();
    const OperatorPtr op = controller ? controller->getChoosedOperator() : nullptr;
    const ConfigPtr config = controller ? controller->getChoosedConfig() : nullptr;
    // Half a choice counts as none. This call and manualNetworkSelectionAction refer to each
    // other, and the recursion ends because that method comes back here after a cancel only when
    // operator and configuration both exist.
    if (!op || !config) {
        manualNetworkSelectionAction(true);
        return;
    }
    // A remembered custom choice goes through the custom action, which also sets the VPN globals
    // and locks the manual box; activating the pair alone would leave those behind.
    if (op->networkType().compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
        setTicked("CheckBoxVPN", true);
        customNetworkSelectionAction(true);
        return;
    }
    controller->activateChangesNewVersion(op, config);
}

void Fenster6::customNetworkSelectionAction(bool custom) {
    if (auto* edit = control<rb::PushButton>("ButtonVPNEdit")) edit->SetEnabled(custom);
    // While the mark is off the edit button still follows the value and an open sheet is closed,
    // but no mode is changed and nothing is activated.
    if (!mark("CheckBoxVPN_initialized")) {
        if (G::EingabeVPN && G::EingabeVPN->Visible()) G::EingabeVPN->Close();
        return;
    }
    G::VPN = custom;
    auto* manualBox = control<rb::CheckBox>("CheckBoxOPS_Manually");
    if (!custom) {
        GlobalDBProperties::customSettingsActive = false;
        // A device without G::COPS goes to the manual box instead of the automatic selection and
        // returns before that selection starts.
        if (!G::COPS) {
            setTicked("CheckBoxOPS_Manually", true);
            return;
        }
        if (manualBox) manualBox->SetEnabled(true);
        setAutomaticallySelection();
        return;
    }
    // An empty context id becomes 1, so VPN_CID is not left empty.
    G::VPN_CID = G::GDCONT_CID.isEmpty() ? QStringLiteral("1") : G::GDCONT_CID;
    GlobalDBProperties::customSettingsActive = true;
    setMark("CheckBoxOPS_Manually_Initialized", false);
    if (manualBox) {
        manualBox->SetValue(false);
        // Custom and manual settings exclude each other, so the manual box is cleared and locked.
        // Leaving custom settings unlocks it again.
        manualBox->SetEnabled(false);
    }
    G::OPS_Manually = false;
    G::OPS_Manually_Info = QStringLiteral("0");
    if (!GlobalDBProperties::customSettingOperator)
        GlobalDBProperties::customSettingOperator = std::make_shared<CustomSettingsOperator>();
    // Created on first use and kept afterwards, so entries made earlier survive switching away and
    // back. The old VPN info is read only along with a new record.
    if (!GlobalDBProperties::customSettingsConfig) {
        GlobalDBProperties::customSettingsConfig = std::make_shared<ConfigCustomSettings>();
        G::VPN_Info = GlobalDBProperties::customSettingsConfig->getOldVPNInfo();
    }
    if (NetworkSelection* controller = selection())
        controller->activateChangesNewVersion(GlobalDBProperties::customSettingOperator,
                                              GlobalDBProperties::customSettingsConfig);
    setMark("CheckBoxOPS_Manually_Initialized", true);
}

void Fenster6::openEingabeVPNSheetWindow() {
    // A visible sheet is reused and a hidden or missing one is replaced, but init fills either
    // from the record. The record is therefore created first if there is none, because init takes
    // it by reference.
    if (!G::EingabeVPN || !G::EingabeVPN->Visible()) {
        G::EingabeVPN = new EingabeVPNWindow();
        G::EingabeVPN->Open();
    }
    if (!GlobalDBProperties::customSettingsConfig)
        GlobalDBProperties::customSettingsConfig = std::make_shared<ConfigCustomSettings>();
    G::EingabeVPN->init(*GlobalDBProperties::customSettingsConfig);
}

// False means that the settings cannot be used yet. An open sheet is saved first, so the APN test
// sees what the user has just typed; outside custom settings the APN is not tested.
bool Fenster6::takeCustomSettings() {
    if (G::EingabeVPN && G::EingabeVPN->Visible() && !G::EingabeVPN->save()) return false;
    if (!GlobalDBProperties::customSettingsActive ||
        EingabeVPNWindow::hasOwnApn(GlobalDBProperties::customSettingsConfig.get()))
        return true;
    rb::MsgBox(G::texte(EingabeVPNWindow::kNoApn));
    // Opened after the message, so the user has the field to type the missing APN into.
    openEingabeVPNSheetWindow();
    return false;
}

void Fenster6::updateConnectionSettingsPopupMenuState(bool offerManual) {
    auto* popup = control<rb::PopupMenu>("PopupMenuConnectionSettingsData");
    // An empty popup has no action row, and the last index would be -1.
    if (!popup || popup->ListCount() == 0) return;
    const Guard byCode(mSettingsPopupByCode);
    const int last = popup->ListCount() - 1;
    popup->RemoveRow(last);
    // Removes and reinserts at the same index: with two rows, row 1 goes and the new text becomes
    // row 1 again. The tag is set after that because it belongs to the new row.
    popup->InsertRow(last, G::texte(offerManual ? 374 : 375));
    popup->SetRowTag(last, offerManual);
}
