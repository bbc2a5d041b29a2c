/*
 * Puts localised alerts on the main window and turns the user's answer into an operation of the
 * main observer. Sheets with a choice first store the operations' names in ctx, then hand its
 * address to the alert; the answer comes back through sheetDidEnd or optionChanged, which look the
 * name up and perform it. Plain error sheets have only an OK button and leave ctx alone. The
 * window and the observer must be set beforehand, since without a window no sheet opens.
 */
#include "VTSKLSheetsManager.h"

#include "Localized.h"
#include "Selector.h"
#include "VTAlertWindow.h"
#include "VTAlertWindowController.h"
#include "VTSKLAppRepository.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>

namespace {
// Keys are read as UTF-8 and looked up in the default table; beginSheet bypasses this when an
// edition has a table of its own.
QString text(const char* key) { return SKLText::localized(QString::fromUtf8(key)); }

const char* const kCheckText = "Please check the device and SIM Card";

// One row of the sheet table. The texts are localisation keys, not final wording, and a null
// button key means that the sheet has no such button. The row's order of default, alternate and
// other button must match the order of the operations passed to beginSheet, because only the
// position links a button to its operation.
struct Kind {
    int kind;
    bool critical;
    const char* title;
    const char* message;
    const char* defaultButton;
    const char* alternateButton;
    const char* otherButton;
};

// clang-format off
const Kind kKinds[] = {
    {1,  false, "Connection Profile is not connectable.", "Not_Connectable_Description", "Quit", "Update", nullptr},
    {3,  true,  "Provider not found.", kCheckText, "Quit", "Start Again", "Update Profile"},
    {4,  true,  "GSM Network error.", "Maybe provider not found. Please check the device and SIM Card", "Quit", "Start Again", "Update Profile"},
    {5,  true,  "Error device initialization.", "Undefined error. Device not responding. Please check the device and SIM Card", "Quit", "Start Again", "Update Profile"},
    {8,  true,  "Error device initialization.", "Undefined error. Device not responding. Please check the device and SIM Card", "Quit", "Start Again", "Update Profile"},
    {6,  true,  "Error device initialization.", "SIM error. SIM not available. Please check the device and SIM Card", "Quit", nullptr, nullptr},
    {7,  true,  "Ground initialization timeout.", "May be you have problems with device.", "Quit", "Update Profile", "Continue"},
    {10, true,  "SIM card not allowed", "SIM not allowed. Please change the SIM Card", "Quit", nullptr, nullptr},
};
// clang-format on
}  // namespace

VTSKLSheetsManager& VTSKLSheetsManager::getInstance() {
    // Created on first use and never deleted, so no destructor of this QObject runs during static
    // destruction, after the application object may have gone.
    static VTSKLSheetsManager* instance = new VTSKLSheetsManager;
    return *instance;
}

void VTSKLSheetsManager::beginSheet(int kind, const QByteArray& defaultSel, const QByteArray& alternateSel,
                                    const QByteArray& otherSel) {
    const Kind* row =
        std::find_if(std::begin(kKinds), std::end(kKinds), [kind](const Kind& k) { return k.kind == kind; });
    // Returning before ctx is touched keeps the stored operations as they were; kinds 2 and 9, for
    // example, have no row.
    if (row == std::end(kKinds)) return;
    // Stored before the alert opens, as the alert gets a pointer to ctx. The fourth name stays
    // empty because these sheets have no check box.
    ctx = {defaultSel, alternateSel, otherSel, {}};
    // The SIM-not-allowed texts come from the edition's table.
    const QString table =
        kind == 10 && appRepository ? appRepository->copyLocalizableTableName().value_or(QString()) : QString();
    const auto titled = [&table](const char* key) {
        return table.isEmpty() ? text(key) : SKLText::localized(QString::fromUtf8(key), table);
    };
    // Button texts use the default table even for kind 10; a null key becomes an empty string.
    const auto button = [](const char* key) { return key ? text(key) : QString(); };
    // Kind 3, for example, gives a critical sheet with Quit, Start Again and Update Profile, which
    // stand for defSel, altSel and othSel in that order.
    showAlert(row->critical ? Style::Critical : Style::Plain,
              {titled(row->title), titled(row->message), button(row->defaultButton), button(row->alternateButton),
               button(row->otherButton)},
              true);
}

// Quit is the default button here and Update the alternate one; no third operation is stored.
void VTSKLSheetsManager::sheetProfileNotConnectableQuitOrUpdate(const QByteArray& quit, const QByteArray& update) {
    beginSheet(1, quit, update, {});
}

void VTSKLSheetsManager::sheetNetworkNotFoundErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit,
                                                                                  const QByteArray& startAgain,
                                                                                  const QByteArray& updateProfile) {
    beginSheet(3, quit, startAgain, updateProfile);
}

void VTSKLSheetsManager::sheetGsmNetworkErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit,
                                                                             const QByteArray& startAgain,
                                                                             const QByteArray& updateProfile) {
    beginSheet(4, quit, startAgain, updateProfile);
}

void VTSKLSheetsManager::sheetGsmFatalErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit,
                                                                           const QByteArray& startAgain,
                                                                           const QByteArray& updateProfile) {
    beginSheet(5, quit, startAgain, updateProfile);
}

// Kind 8 shows the same texts and buttons as kind 5. The separate row lets either wording change
// without the other.
void VTSKLSheetsManager::sheetDeviceInitErrorQuitOrStartAgainOrUpdateProfile(const QByteArray& quit,
                                                                             const QByteArray& startAgain,
                                                                             const QByteArray& updateProfile) {
    beginSheet(8, quit, startAgain, updateProfile);
}

void VTSKLSheetsManager::sheetSIMCardErrorQuit(const QByteArray& quit) { beginSheet(6, quit, {}, {}); }

// The only sheet whose title and message can come from the repository's table, so setAppRepository
// has to come first for the edition's wording to appear.
void VTSKLSheetsManager::sheetSIMCardNotAllowed(const QByteArray& quit) { beginSheet(10, quit, {}, {}); }

// The order differs from the other three-button sheets: Update Profile is the alternate button
// here and Continue the third one, whereas elsewhere Start Again is the alternate and Update
// Profile the third.
void VTSKLSheetsManager::sheetGroudInitTimeoutQuitOrUpdateProfileOrContinue(const QByteArray& quit,
                                                                            const QByteArray& updateProfile,
                                                                            const QByteArray& continueSel) {
    beginSheet(7, quit, updateProfile, continueSel);
}

// Expects texts that are already localised. With no actions the alert gets neither a target nor a
// context, so pressing OK performs nothing on the observer.
void VTSKLSheetsManager::showErrorSheet(const QString& title, const QString& message) {
    showAlert(Style::Critical, {title, message, text("OK"), {}, {}}, false);
}

void VTSKLSheetsManager::sheetProfileError() {
    showErrorSheet(text("SKL Profile Error"), text("Fatal profile error. See system logs for more details"));
}

void VTSKLSheetsManager::sheetSKLInitError() {
    showErrorSheet(text("Skerrylink cat not be initialized."),
                   text("Fatal profile initialization error. See system logs for more details"));
}

void VTSKLSheetsManager::sheetGroundInitError() {
    showErrorSheet(text("Ground initialization failed"), text("Please check the device"));
}

void VTSKLSheetsManager::sheetGeneralConnError() {
    showErrorSheet(text("Error establish new connection"), text("Please check the parameters and try again"));
}

void VTSKLSheetsManager::sheetCloseConnError() {
    showErrorSheet(text("Disconnect error"), text("Connection can not be closed"));
}

void VTSKLSheetsManager::sheetGeneralCloseConnError() {
    showErrorSheet(text("Error check connection"), text("Please check the parameters and try again"));
}

void VTSKLSheetsManager::sheetLaunchSKLConfError(const QString& reason) {
    // The reason is appended as it comes, without a lookup, so the caller decides its language.
    showErrorSheet(text("Error start SKL Configurator"), text("SKL Configurator can not be launched: ") + reason);
}

void VTSKLSheetsManager::sheetGeneralSKLRepositoryError(const QString& message) {
    showErrorSheet(text("VTSKLSheetsManager: SKL Profile Management error"), message);
}

void VTSKLSheetsManager::sheetSoftwareUpdate(const QString& message) {
    showAlert(Style::Plain, {text("Software Update"), message, text("OK"), {}, {}}, false);
}

void VTSKLSheetsManager::sheetSKLConfigError(const QString& description) {
    showErrorSheet(text("SKL Profile Configurator error"), text("Error Create/Update new SKL Profile: ") + description);
}

void VTSKLSheetsManager::sheetDeviceHeldByAnotherProgram(const QString& program, long pid) {
    const QString message =
        pid > 0 && !program.isEmpty()
            ? text("The device is used by %1 (process %2). Close it and try again.").arg(program, QString::number(pid))
            : text("The device is used by another program. Close it and try again.");
    showErrorSheet(text("Device is busy"), message);
}

void VTSKLSheetsManager::sheetConnectionEnded(const QString& message) {
    showAlert(Style::Plain, {text("Connection ended"), message, text("OK"), {}, {}}, false);
}

void VTSKLSheetsManager::sheetRoamingCancelOrContinueOptionChanged(const QByteArray& cancel,
                                                                   const QByteArray& continueSel,
                                                                   const QByteArray& optionChanged,
                                                                   const QString& title, const QString& info) {
    // The names change places: the parameters start with cancel, but Connect is the default
    // button, so continueSel goes into the default slot and cancel into the alternate one.
    ctx = {continueSel, cancel, {}, optionChanged};
    showQuestion(title, info, text("Connect"), text("Cancel"), text("Warn me when connecting in roaming situation"));
}

void VTSKLSheetsManager::sheetDisconnectOrCancelOptionChanged(const QByteArray& disconnect, const QByteArray& cancel,
                                                              const QByteArray& optionChanged, const QString& title,
                                                              const QString& info) {
    // Here the parameters already follow the buttons: Yes performs disconnect and No performs
    // cancel. Ticking or clearing the check box performs optionChanged, apart from either button.
    ctx = {disconnect, cancel, {}, optionChanged};
    showQuestion(title, info, text("Yes"), text("No"), text("Warn me when closing main window"));
}

// Critical sheets use the style's standard error icon, the others the application's own window
// icon.
QImage VTSKLSheetsManager::icon(Style style) {
    return style == Style::Critical
               ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64).toImage()
               : QApplication::windowIcon().pixmap(64, 64).toImage();
}

void VTSKLSheetsManager::showAlert(Style style, const Texts& texts, bool withActions) {
    // The QPointer is null before setWindow and again once the window has been destroyed. The
    // request is then dropped and the caller is not told, so none of the sheet's operations will
    // run.
    if (!mainWin) return;
    // The slot name is passed as text, so renaming sheetDidEnd means changing it here and in
    // showQuestion; the compiler does not notice a mismatch. The address of ctx is passed rather
    // than a copy, so the manager holds the operations of one sheet at a time.
    VTAlertWindowController::vtBeginAlertSheetForWindow(
        mainWin, texts.title, texts.defaultButton, texts.alternateButton, texts.otherButton, {},
        withActions ? this : nullptr, withActions ? QByteArray("sheetDidEnd") : QByteArray(), {}, false,
        withActions ? &ctx : nullptr, icon(style), texts.message);
}

void VTSKLSheetsManager::alertProfileRepositorySetAside(const QString& asidePath) {
    // A window of its own rather than a sheet: it needs no main window and holds up no quit.
    VTAlertWindowController::vtShowAlertWindowWithTitle(text("The profile repository is damaged"), text("OK"), {}, {},
                                                        {}, nullptr, {}, {}, false, nullptr, icon(Style::Critical),
                                                        text("Damaged_Profile_Repository_Info").arg(asidePath));
}

void VTSKLSheetsManager::showQuestion(const QString& title, const QString& info, const QString& defaultButton,
                                      const QString& alternateButton, const QString& option) {
    if (!mainWin) return;
    // Unlike showAlert, this always names both slots and passes ctx, so the caller must have
    // filled ctx just before. There is no third button, and the icon is an empty image.
    VTAlertWindowController::vtBeginAlertSheetForWindow(mainWin, title, defaultButton, alternateButton, {}, option,
                                                        this, "sheetDidEnd", "optionChanged", true, &ctx, QImage(),
                                                        info);
}

void VTSKLSheetsManager::sheetDidEnd(QWidget*, int returnCode, void* contextInfo) {
    // The context is the ctx address given when the sheet opened; a call without one falls back to
    // the same member.
    const Actions& actions = contextInfo ? *static_cast<Actions*>(contextInfo) : ctx;
    // The codes map to the buttons as 1 for default, 0 for alternate and -1 for other. On the
    // roaming sheet 1 thus performs continueSel and 0 performs cancel. Another code performs
    // nothing and leaves only a warning.
    switch (returnCode) {
    case 1: appkit::perform(mainObserver, actions.defSel); break;
    case 0: appkit::perform(mainObserver, actions.altSel); break;
    case -1: appkit::perform(mainObserver, actions.othSel); break;
    default: qWarning("Unsupported alert return code");
    }
}

void VTSKLSheetsManager::optionChanged(QCheckBox* option, void* contextInfo) {
    const Actions& actions = contextInfo ? *static_cast<Actions*>(contextInfo) : ctx;
    // Sheets opened by beginSheet leave optSel empty, which is skipped here. The operation
    // receives the check box itself, so it must accept a QCheckBox* and can read the new state
    // from it.
    if (!actions.optSel.isEmpty()) appkit::perform(mainObserver, actions.optSel, Q_ARG(QCheckBox*, option));
}
