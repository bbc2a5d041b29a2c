/*
 * Carries the user's settings between a preference storage and the controls of the preferences
 * window, and runs that window's toolbar, pane switching and modal loop. Values are read from the
 * storage into the controls, edited there, and go back when the user accepts; cancelling undoes a
 * reset instead. One shared manager keeps the toolbar actions, the number validators, the current
 * window and the running loop, so the steps depend on each other: the storage has to be loaded
 * before the controls are filled, and the toolbar actions have to exist before a pane's button can
 * be marked. Update settings take part while the host reports that feature as active.
 */
#include "VTSKLPreferencesManager.h"

#include "DistributedNotificationCenter.h"
#include "ImageNamed.h"
#include "Localized.h"
#include "StandardFolders.h"
#include "VTLimitedNumStrFormatter.h"
#include "VTPreferencesStorage.h"
#include "VTSKLPreferencesCtrl.h"
#include "VTSKLSurfacesHost.h"

#include <QAction>
#include <QDate>
#include <QEventLoop>
#include <QRegularExpression>
#include <QToolBar>

namespace {
VTSKLPreferencesStorage& storage() { return VTSKLPreferencesStorage::getInstance(); }

// Empty when the storage has no value for the key, which lets a caller tell a missing setting from
// one stored as 0 or false.
std::optional<fnd::PlistValue> pref(const char* key) { return storage().getValueForPreference(QLatin1String(key)); }
// A missing setting reads as false, so a box with no stored value is loaded unticked.
bool boolPref(const char* key) {
    const auto value = pref(key);
    return value && value->boolValue();
}
// A missing setting reads as 0, and callers that must keep a control's present content in that
// case use pref() instead.
long long intPref(const char* key) {
    const auto value = pref(key);
    return value ? value->intValue() : 0;
}
void setPref(const char* key, fnd::PlistValue value) { storage().setValue(value, QLatin1String(key)); }

// The integer a control's text starts with, 0 when it starts with none.
long long intValueOf(const QString& text) {
    // The pattern is anchored at the start, so "12 MB" gives 12 and "MB 12" gives 0. A number too
    // long for 64 bits also ends as 0, because toLongLong returns 0 on overflow.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?\\d+"));
    const QRegularExpressionMatch match = leading.match(text);
    return match.hasMatch() ? match.captured().trimmed().toLongLong() : 0;
}
// Lets combo boxes and line edits be read alike. Any other widget gives an empty text, which
// intValueOf turns into 0.
QString textOf(QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control)) return box->currentText();
    if (auto* field = qobject_cast<QLineEdit*>(control)) return field->text();
    return {};
}
// The counterpart of textOf. A combo box takes the text only if it is editable, since setEditText
// has no effect without an edit line.
void setTextOf(QWidget* control, const QString& text) {
    if (auto* box = qobject_cast<QComboBox*>(control)) box->setEditText(text);
    if (auto* field = qobject_cast<QLineEdit*>(control)) field->setText(text);
}

// One row per toolbar button. The pane is a pointer to a member rather than a widget, so the table
// can be constant and serve whichever window is current.
struct ToolbarItem {
    const char* identifier;
    const char* label;
    const char* toolTip;
    const char* image;
    QWidget* VTSKLPreferencesCtrl::*pane;
};
// clang-format off
const ToolbarItem kToolbarItems[] = {
    {"General",  "General",    "Show panel for general preferences",  "GeneralPreferences.tiff", &VTSKLPreferencesCtrl::generalView},
    {"Advanced", "Advanced",   "Show panel for advanced preferences", "apps_32x32.png",          &VTSKLPreferencesCtrl::advancedView},
    {"Periods",  "Statistics", "Show periods preferences",            "PeriodsPreferences.png",  &VTSKLPreferencesCtrl::statisticView},
    {"Update",   "Update",     "Show update preferences",             "sklUpdate",               &VTSKLPreferencesCtrl::updateView},
};
// clang-format on
}  // namespace

// The instance is created on first use and is not deleted, so no destructor of it runs during
// static teardown at exit.
VTSKLPreferencesManager& VTSKLPreferencesManager::getInstance() {
    static VTSKLPreferencesManager* instance = new VTSKLPreferencesManager;
    return *instance;
}

// Without a host the feature counts as off. A true result therefore also guarantees that host can
// be dereferenced, which loadUpdateValues relies on.
bool VTSKLPreferencesManager::updateFeature() const { return host && host->updateFeatureActivated(); }

// Fills the storage from its file; the overload taking a window then copies the values into the
// controls.
void VTSKLPreferencesManager::loadValues() {
    storage().load(QString::fromLatin1(VTSKLPreferencesStorage::fileName()));
    loaded = true;
}

// This list sets the order of the buttons, which differs from the order of kToolbarItems. Each
// name must equal an identifier in that table, or the button is left out.
QStringList VTSKLPreferencesManager::getItems() { return {"General", "Periods", "Advanced", "Update"}; }

// Builds the toolbar once per window: a second call with the same window returns the existing one.
// The actions are created first because the loop below looks them up.
QToolBar* VTSKLPreferencesManager::setToolbar(VTSKLPreferencesCtrl* window) {
    if (toolbar && toolbar->parent() == window) return toolbar;
    createToolbarItems();
    toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("SKLPreferencesToolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString& identifier : getItems()) {
        QAction* item = toolbarItem(identifier);
        if (!item) continue;
        toolbar->addAction(item);
        // The search always finds a row here, because the action just returned was stored under an
        // identifier from this same table. The table is static, so the lambda may keep the
        // pointer.
        const ToolbarItem* row =
            std::find_if(std::begin(kToolbarItems), std::end(kToolbarItems),
                         [&](const ToolbarItem& r) { return identifier == QLatin1String(r.identifier); });
        // The window is looked up through ctrl at the time of the click, so a click before
        // showPrefs has set it does nothing.
        connect(item, &QAction::triggered, this, [this, row] {
            if (ctrl) switchToView(ctrl->*(row->pane));
        });
    }
    window->addToolBar(Qt::TopToolBarArea, toolbar);
    return toolbar;
}

// Runs its body once. The actions belong to the manager, not to a toolbar or window, and so
// outlive both.
void VTSKLPreferencesManager::createToolbarItems() {
    if (!toolbarItems.isEmpty()) return;
    const fnd::Bundle* bundle = fnd::Bundle::withIdentifier(fnd::environmentSetting("SKL_ID", "veltrane.skerrylink"));
    for (const ToolbarItem& row : kToolbarItems) {
        auto* item = new QAction(SKLText::localized(QLatin1String(row.label)), this);
        item->setObjectName(QLatin1String(row.identifier));
        item->setToolTip(SKLText::localized(QLatin1String(row.toolTip)));
        item->setIcon(QIcon(QPixmap::fromImage(appkit::imageNamed(bundle, QLatin1String(row.image)))));
        // Needed for setChecked in showPrefs and switchToView to mark the button of the visible
        // pane.
        item->setCheckable(true);
        toolbarItems.insert(QLatin1String(row.identifier), item);
    }
}

QAction* VTSKLPreferencesManager::toolbarItem(const QString& identifier) const {
    // The update pane is there only while the update feature is active.
    if (identifier == QLatin1String("Update") && !updateFeature()) return nullptr;
    // An unknown identifier gives null, which setToolbar skips.
    return toolbarItems.value(identifier);
}

// The controller must not be null. It is stored before the switch because switchToView returns at
// once while ctrl is unset.
void VTSKLPreferencesManager::showPrefs(VTSKLPreferencesCtrl* controller) {
    ctrl = controller;
    if (QAction* general = toolbarItems.value(QStringLiteral("General"))) general->setChecked(true);
    switchToView(controller->generalView);
}

// Shows one pane, hides the others, marks the matching button and fits the window to the pane's
// size.
void VTSKLPreferencesManager::switchToView(QWidget* pane) {
    if (!ctrl || !pane) return;
    for (const ToolbarItem& row : kToolbarItems) {
        QWidget* other = ctrl->*(row.pane);
        other->setVisible(other == pane);
        // setChecked does not emit triggered, so marking the buttons does not call this method
        // again. It also restores the mark when the user clicks the button of the pane already
        // shown, which would otherwise toggle off.
        if (QAction* item = toolbarItems.value(QLatin1String(row.identifier))) item->setChecked(other == pane);
    }
    // Must be read before the resize below, as the change in height is worked out from it. With a
    // content height of 440, an old pane of 400 and a new one of 300, the content becomes 440 -
    // 400 + 300 = 340.
    const int oldHeight = ctrl->prefsTabView->height();
    pane->move(0, 0);
    ctrl->prefsTabView->resize(pane->size());
    ctrl->placeButtons();
    // The top edge stays where it is: the window grows or shrinks at the bottom.
    const int contentHeight = ctrl->centralWidget()->height() - oldHeight + pane->height();
    // The minimum is replaced on each switch; keeping that of a taller pane would stop the window
    // from shrinking.
    ctrl->centralWidget()->setMinimumSize(pane->width(), pane->height() + VTSKLPreferencesCtrl::kButtonsHeight);
    // The window's height less the content's height is what toolbar and other surroundings take
    // up, and it is kept. A window of 500 with content of 440 goes to 400 for a new content height
    // of 340. The maximum keeps room for the pane and the button row if the content was too small
    // before.
    ctrl->resize(ctrl->width(), ctrl->height() - ctrl->centralWidget()->height() +
                                    std::max(contentHeight, pane->height() + VTSKLPreferencesCtrl::kButtonsHeight));
}

// Also serves a reset, so it must be able to run again on a window that is already filled.
void VTSKLPreferencesManager::loadValues(VTSKLPreferencesCtrl* c) {
    c->whenPCCardInserted->setChecked(boolPref("AppStartsWhenPCCardIsInserted"));
    c->whenPCCardInAndSystemAwake->setChecked(boolPref("AppStartsWhenPCCardInAndSystemAwakes"));
    c->showMainWinWhenAppStarts->setChecked(boolPref("ShowMainWinWhenAppStarts"));
    c->warnWhenClosingMainWin->setChecked(boolPref("WarnWhenClosingMainWin"));
    c->warnWhenConnAndRoaming->setChecked(boolPref("WarnWhenConnectingInRoaming"));
    // clang-format off
    const struct { QCheckBox* flag; const char* flagKey; QWidget* value; const char* valueKey; } limits[] = {
        {c->flagOnIdleAfter,      "DropConnectionOnIdle", c->idleTime,   "ConnectionIdleTime"},
        {c->flagDropConnAfter,    "DropConnOnTimeLimit",  c->limitTime,  "ConnectionTimeLimit"},
        {c->flagBytesLimit,       "DropConnOnBytesLimit", c->limitBytes, "ConnectionBytesLimit"},
        {c->promptToMaintainConn, "PromptConnection",     c->promptTime, "PromptConnectionPeriod"},
    };
    // clang-format on
    for (const auto& limit : limits) {
        limit.flag->setChecked(boolPref(limit.flagKey));
        // Taken from the box just set, so the value field is open exactly when its limit is
        // ticked.
        limit.value->setEnabled(limit.flag->isChecked());
        setTextOf(limit.value, QString::number(intPref(limit.valueKey)));
    }
    c->flagDropConnAfter->setEnabled(true);
    c->flagBytesLimit->setEnabled(true);

    c->connectAutomaticaly->setChecked(boolPref("AutomaticalyConnect"));
    c->showSKLWindowOnTop->setChecked(boolPref("ShowMainWindowAlwaysOnTop"));
    c->makeSKLWindowTransparent->setChecked(boolPref("MakeMainWindowTransparentIfInactive"));
    c->showSKLStatusInMenuBar->setChecked(boolPref("ShowSKLStatusInMenuBar"));
    // Stored as a fraction, shown as a percentage. Adding 0.5 rounds: 0.29 * 100 can come out just
    // below 29, and plain truncation would move the slider to 28. Without a stored value the
    // slider stays put.
    if (const auto alpha = pref("AlphaValueForMainWindow"))
        c->alphaSlider->setValue(int(alpha->realValue() * 100 + 0.5));
    if (const auto seconds = pref("InactiveTimeOutSeconds"))
        c->inactiveTimeoutSecs->setText(QString::number(seconds->intValue()));
    // setChecked emits no clicked signal, so the handler is called directly, after the boxes have
    // their loaded state.
    c->showSKLWindowOnTopSelect();

    // The numbers match those written by storeValues. A missing type reads as 0 and selects no
    // period, while an unknown number leaves the choice as it was.
    switch (intPref("TypeOfPeriod")) {
    case 1: c->autoResetOnSelect(); break;
    case 0: c->noPeriodSelect(); break;
    case 2: c->otherPeriodSelect(); break;
    default: break;
    }
    if (const auto day = pref("DayOfMonth")) c->dayOfMonth->setEditText(QString::number(day->intValue()));
    if (const auto days = pref("NumberOfDays")) c->numberOfDays->setEditText(QString::number(days->intValue()));
    // The stored value is the position in the list, so reordering the entries of this box would
    // change the meaning of saved settings.
    if (const auto atom = pref("AtomOfPeriod")) c->atomOfPeriod->setCurrentIndex(int(atom->intValue()));
    if (const auto date = pref("StartOrResetDate")) c->resetDate->setText(QString::fromStdString(date->stringValue()));

    if (updateFeature()) loadUpdateValues(c);
    loadValidators(c);
}

// Call it only when updateFeature() is true, since host is used without a check.
void VTSKLPreferencesManager::loadUpdateValues(VTSKLPreferencesCtrl* c) {
    c->updateSourceNote->setVisible(!host->updateSourceConfigured());
    // The field owns its validator, and the check keeps a later reload from adding another.
    if (!c->checkIntervalOtherTextField->validator())
        c->checkIntervalOtherTextField->setValidator(new VTLimitedNumStrFormatter(3, c->checkIntervalOtherTextField));
    const bool automatic = boolPref("SUEnableAutomaticChecks");
    c->enableAutomaticChecksButton->setChecked(automatic);
    for (QRadioButton* b :
         {c->checkIntervalType30Button, c->checkIntervalType10Button, c->checkIntervalTypeOtherButton})
        b->setEnabled(automatic);
    if (!automatic) c->checkIntervalOtherTextField->setEnabled(false);
    const int type = int(intPref("SUScheduledCheckIntervalType"));
    const long long seconds = intPref("SUScheduledCheckInterval");
    selectIntervalType(type, c);
    if (type != 2) {
        c->checkIntervalOtherTextField->setEnabled(false);
        c->checkIntervalOtherTextField->clear();
    } else {
        c->checkIntervalOtherTextField->setEnabled(true);
        // Stored in seconds, shown in whole days: 604800 becomes 7, and a remainder of less than a
        // day is dropped.
        c->checkIntervalOtherTextField->setText(QString::number(seconds / 86400));
    }
}

// Reads every control as it stands and saves once at the end. Number fields go through intValueOf,
// so text that does not start with a number is stored as 0.
void VTSKLPreferencesManager::storeValues(VTSKLPreferencesCtrl* c) {
    setPref("AutomaticalyConnect", c->connectAutomaticaly->isChecked());
    setPref("ShowMainWindowAlwaysOnTop", c->showSKLWindowOnTop->isChecked());
    setPref("MakeMainWindowTransparentIfInactive", c->makeSKLWindowTransparent->isChecked());
    setPref("ShowSKLStatusInMenuBar", c->showSKLStatusInMenuBar->isChecked());
    setPref("AlphaValueForMainWindow", c->alphaSlider->value() / 100.0);
    setPref("InactiveTimeOutSeconds", int64_t(intValueOf(c->inactiveTimeoutSecs->text())));
    setPref("AppStartsWhenPCCardIsInserted", c->whenPCCardInserted->isChecked());
    setPref("AppStartsWhenPCCardInAndSystemAwakes", c->whenPCCardInAndSystemAwake->isChecked());
    setPref("ShowMainWinWhenAppStarts", c->showMainWinWhenAppStarts->isChecked());
    setPref("DropConnectionOnIdle", c->flagOnIdleAfter->isChecked());
    setPref("DropConnOnTimeLimit", c->flagDropConnAfter->isChecked());
    setPref("DropConnOnBytesLimit", c->flagBytesLimit->isChecked());
    setPref("WarnWhenClosingMainWin", c->warnWhenClosingMainWin->isChecked());
    setPref("WarnWhenConnectingInRoaming", c->warnWhenConnAndRoaming->isChecked());
    setPref("PromptConnection", c->promptToMaintainConn->isChecked());
    setPref("ConnectionIdleTime", int64_t(intValueOf(textOf(c->idleTime))));
    setPref("ConnectionTimeLimit", int64_t(intValueOf(textOf(c->limitTime))));
    setPref("ConnectionBytesLimit", int64_t(intValueOf(textOf(c->limitBytes))));
    setPref("PromptConnectionPeriod", int64_t(intValueOf(textOf(c->promptTime))));

    // Only the keys of the chosen period type are written. The details of the other types keep
    // their stored values and reappear if the user switches back.
    if (c->autoResetOn->isChecked()) {
        setPref("TypeOfPeriod", int64_t(1));
        setPref("DayOfMonth", int64_t(intValueOf(textOf(c->dayOfMonth))));
    } else if (c->otherPeriod->isChecked()) {
        setPref("TypeOfPeriod", int64_t(2));
        setPref("AtomOfPeriod", int64_t(c->atomOfPeriod->currentIndex()));
        setPref("NumberOfDays", int64_t(intValueOf(textOf(c->numberOfDays))));
        // An empty date means the period starts today, written like 07.03.2024. Typed text is
        // stored as it is.
        const QString date = c->resetDate->text().isEmpty()
                                 ? QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))
                                 : c->resetDate->text();
        setPref("StartOrResetDate", date.toStdString());
    } else if (c->noPeriod->isChecked()) {
        setPref("TypeOfPeriod", int64_t(0));
    }

    // With the feature off its keys are left untouched, so saved update settings are not
    // overwritten from controls that were not loaded.
    if (updateFeature()) {
        setPref("SUEnableAutomaticChecks", c->enableAutomaticChecksButton->isChecked());
        setPref("SUScheduledCheckIntervalType", int64_t(getCurrentCheckIntervalType(c)));
        setPref("SUScheduledCheckInterval", int64_t(getCurrentCheckInterval(c)));
    }
    storage().store();
}

// Values are stored before the notification goes out, so that listeners can pick up the new ones.
// quit() only asks the loop to end, so the notification is still posted before runModalForWindow
// continues. modalLoop is null when the window is not run modally.
void VTSKLPreferencesManager::processPrefs(VTSKLPreferencesCtrl* controller) {
    storeValues(controller);
    if (modalLoop) modalLoop->quit();
    fnd::DistributedNotificationCenter::defaultCenter().postNotification(
        QStringLiteral("VTSKLPrefsChangedNotification"), QStringLiteral("skerrylink_prefs"));
}

// A reset takes the values out of the storage at once, before the user confirms, so cancelling has
// to put them back. No notification is sent.
void VTSKLPreferencesManager::cancelPrefs() {
    storage().restoreRemovedPreferences();
    if (modalLoop) modalLoop->quit();
}

// Blocks until processPrefs or cancelPrefs ends the loop; closing the window does not by itself do
// so.
void VTSKLPreferencesManager::runModalForWindow(QWidget* window) {
    QEventLoop loop;
    modalLoop = &loop;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();
    // The loop is a local object, so the pointer is cleared before it goes. Clearing it before
    // close() also means that a cancel caused by closing finds no loop to quit.
    modalLoop = nullptr;
    window->close();
}

// Removes the values and refills the controls from what the storage then returns. Nothing is saved
// here: that waits for processPrefs, and cancelPrefs can still undo it.
void VTSKLPreferencesManager::resetDefaultPrefs(VTSKLPreferencesCtrl* controller) {
    storage().removeAllPreferences();
    loadValues(controller);
}

// Built once, keyed by the tags that tagOf returns for the controls; a number changed in one place
// alone would leave its field unchecked.
void VTSKLPreferencesManager::loadValidators(VTSKLPreferencesCtrl*) {
    if (!validators.isEmpty()) return;
    // clang-format off
    const std::pair<int, const char*> keys[] = {
        {1000, "ConnectionIdleTime"}, {1001, "ConnectionTimeLimit"}, {1002, "ConnectionBytesLimit"},
        {1003, "PromptConnectionPeriod"}, {2001, "DayOfMonth"}, {2002, "NumberOfDays"}, {3001, "InactiveTimeOutSeconds"},
    };
    // clang-format on
    for (const auto& [tag, key] : keys) {
        auto validator = std::make_shared<VTSKLPrefsNumberValidator>();
        // The validator sees the stored number before any typed text. A missing setting is passed
        // as "0".
        validator->validateValue(QString::number(intPref(key)));
        validators.insert(tag, validator);
    }
}

// Returns true for accepted text and for controls without a validator. Rejected text is replaced
// in the control by what revert() gives, and that write can itself emit a text change signal.
bool VTSKLPreferencesManager::validatePreferenceValue(const QString& text, QWidget* control) {
    const std::shared_ptr<VTValidator> validator = validators.value(VTSKLPreferencesCtrl::tagOf(control));
    if (!validator || validator->validateValue(text)) return true;
    setTextOf(control, validator->revert());
    return false;
}

// Types run from 0 to 2 in the order of the array, the same numbers getCurrentCheckIntervalType
// returns. Any other number is logged and leaves the buttons alone.
void VTSKLPreferencesManager::selectIntervalType(int type, VTSKLPreferencesCtrl* c) {
    QRadioButton* const buttons[] = {c->checkIntervalType30Button, c->checkIntervalType10Button,
                                     c->checkIntervalTypeOtherButton};
    if (type < 0 || type > 2) {
        qWarning("Update preferences error: Can't recognize an update interval type");
        return;
    }
    for (int i = 0; i < 3; ++i) buttons[i]->setChecked(i == type);
}

// Falls back to 0, the 30 day choice, when no button is checked.
int VTSKLPreferencesManager::getCurrentCheckIntervalType(VTSKLPreferencesCtrl* c) {
    if (c->checkIntervalType30Button->isChecked()) return 0;
    if (c->checkIntervalType10Button->isChecked()) return 1;
    if (c->checkIntervalTypeOtherButton->isChecked()) return 2;
    return 0;
}

// Gives the interval in seconds: 30 days are 2592000 and 10 days 864000. For the free choice the
// typed days are multiplied, so 7 gives 604800, and a negative number falls back to one day.
int VTSKLPreferencesManager::getCurrentCheckInterval(VTSKLPreferencesCtrl* c) {
    switch (getCurrentCheckIntervalType(c)) {
    case 0: return 2592000;
    case 1: return 864000;
    default: {
        const long long days = intValueOf(c->checkIntervalOtherTextField->text());
        return days >= 0 ? int(days * 86400) : 86400;
    }
    }
}
