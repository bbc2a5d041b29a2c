#pragma once
// The configurator's main window: the header with device, protocol, signal and
// connection-settings rows, the disclosure triangle of the compact and full layouts, the
// tab panel with the speed, preferences, support and about pages, and the bottom row.
// Every control is reached by its name (and index, for the two control arrays).
#include "NetworkJobs.h"
#include "ReplacingRun.h"
#include "Window.h"

#include <functional>

class NetworkSelection;
class klStatedSerial;
namespace rb {
class Control;
class EditField;
}  // namespace rb

class Fenster6 : public rb::Window, public NetworkJobs {
    Q_OBJECT
  public:
    // Makes every control; the window's marks of the check boxes start false.
    Fenster6();

    // The one instance, made and opened on first use.
    static Fenster6& Get();
    // Lets the configurator's modules reach the window by its name.
    static void provideAccessor();
    // The window as the modules reach it by name: made on first use once the accessor is
    // provided, else only when it exists.
    static Fenster6* Reach();

    // The parts above the window, as the start-up joins them: the network selection
    // controller (none before), the protocol list the expert mode opens, the roaming check
    // that the roaming preference boxes run on the last modem reply, and what follows a
    // cancelled manual selection on a device without operator selection by command when no
    // earlier choice can be applied again.
    static inline std::function<NetworkSelection*()> networkSelection;
    static inline std::function<void()> protocolList;
    static inline std::function<void()> roamingPreferenceCheck;
    static inline std::function<void()> cancelledWithoutChoice;

    // The main window's controls as the modules reach them by name: whether a check box is
    // ticked, ticking it (a change runs its action), the busy indicator of the network
    // service check (ChasingArrows1, element 3) and a redraw. Without the window or control
    // they do nothing.
    static bool ticked(const char* name);
    static void setTicked(const char* name, bool value);
    static void setNetworkCheckBusy(bool visible);
    static void redraw();

    // The start-up activation: opens the modem port (which runs the second start-up
    // stage on first use) and localises the menu items.
    void activate();

    // Sets the main logo's white transparent once the window is shown.
    void exOpen();

    void DisclosureTriangleMinimize_Action();
    // A speed button of the mode index was chosen: the mode becomes the current one and,
    // unless a mode change runs already, the modem is switched to it with the other
    // buttons disabled meanwhile.
    void ButtonUebertragungsart1_Action(int32_t index);
    // Offers the circuit-switched multi-slot modes; after start-up the protocol list opens.
    void ButtonExpertenModus_Action();
    // The automatic-PIN choice stored; turned on with no PIN known, the PIN is asked for.
    void CheckBoxAutoPIN_Action();
    void CheckBoxVPN_Action();
    void CheckBoxOPS_Manually_Action();
    // The roaming preference of the box named stored in the preferences file; ticked, the
    // roaming check runs on the last modem reply.
    void CheckBoxRoamingPref_Action(const QString& boxName);
    // The legacy engine's reply wait ran out.
    void Timer1_Action();
    // Connect: what the custom-settings sheet holds taken first, the pressed low button
    // (none for the high one) disabled, the modem dialogue stopped and the profile handed over. Handed over, the
    // configurator quits; refused or cancelled (the hand-over has told why), the connect buttons are usable again.
    void Connect(rb::Control* pressedLow);

    // The connection-settings line: in the popup form (roaming preference ticked, or the
    // SIM roams) the text replaces row index of the settings popup (an index beyond its rows
    // appends) and is selected; else the label shows it. asPopup plays no part.
    void setConnectionSettingsData_Text(const QString& text, int32_t index = 0, bool asPopup = false);
    void setConnectionSettingsData_Visible(bool visible);
    // The roaming view: the settings popup, with its action row, and the active-network row
    // at the status line's left edge; or back to the label.
    void setRoamingGUIElements_Visible(bool visible);
    // The user's pick in the active-network popup: search, a network, rescan or automatic.
    void PopupMenuActiveNetworkData_Change();
    // The user's pick of the settings popup's action row switches the selection mode.
    void PopupMenuConnectionSettingsData_Change();

    // The operator scan, the manual selection of the operator a popup row names (a row that
    // names none starts nothing) and the automatic selection: each starts its run of two
    // AT command steps in place of the latest one and returns; the run's reply hook fills
    // the active-network popup. With askFirst the scan starts only when the user chooses to
    // try again.
    void getReachableNetworks(bool askFirst) override;
    void getReachableNetworks();
    void setActiveNetwork(const QString& row) override;
    void setActiveNetworkToAutomatic();
    void setPopUpMenuRoamingInProgress(bool inProgress) override { mPopUpMenuRoamingInProgress = inProgress; }
    const KlStateControlerSerial* latestRun() const override { return mStateControlerDail.latest(); }

    // The settings choice: automatic, manually chosen or custom settings.
    // Back to automatic settings: the INI written and the network service check run again.
    void setAutomaticallySelection();
    // True: the manual selection window and its outcome; false: the manual choice given up.
    void manualNetworkSelectionAction(bool manual);
    // Applies the last manual choice again, or asks for one.
    void chooseLastManualConfigOrOpenWindowToChoose();
    // The custom settings on or off.
    void customNetworkSelectionAction(bool custom);
    // The custom-settings sheet on the stored custom record (a default one when none).
    void openEingabeVPNSheetWindow();
    // Before Connect: an open sheet saved, and custom settings in use only with an APN of
    // the user's own. False, with the user told why and the sheet open, when Connect must
    // not go on.
    bool takeCustomSettings();
    // The settings popup's last row: offer manual settings (true) or automatic ones.
    void updateConnectionSettingsPopupMenuState(bool offerManual);

    // While true the active-network popup's change handler ignores picks.
    bool mPopUpMenuRoamingInProgress = false;
    // The latest scan or selection.
    ReplacingRun mStateControlerDail;

  protected:
    void Event_Open() override;
    void Event_Activate() override;
    void Event_EnableMenuItems() override;
    bool Event_CancelClose(bool appQuitting) override;

  private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    // Readies the port for the step engine; the terminal field, cleared, echoes the run.
    rb::EditField* readyForRun(klStatedSerial& port);
    // Shows the please-wait window for the run, the busy indicator and the flag, readies the
    // port for the step engine and starts a selection's two steps.
    void runSelection(const QString& command, bool reasonRow);

    template <class T>
    T* control(const char* name, int index = -1) const {
        return Find<T>(QString::fromLatin1(name), index);
    }
    bool mark(const char* name) const { return property(name).toBool(); }
    void setMark(const char* name, bool value) { setProperty(name, value); }

    // True while the window itself changes the rows or the selection of the settings popup.
    bool mSettingsPopupByCode = false;
    bool mActivating = false;
    bool mActivatedOnce = false;
};
