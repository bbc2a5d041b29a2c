/*
 * Copies two items of the settings file into typed members at construction and puts them back at
 * destruction; in between, the setters change the members, not the items.
 */
#include "appPreferences.h"

#include "App.h"
#include "CheckBox.h"
#include "GlobalsAndUtils.h"
#include "Text.h"
#include "WindowControls.h"

namespace {
// The INI file holds the SIM PIN: owner-only.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

appPreferences::appPreferences() : Preferences(QStringLiteral("HSCSD Info.txt"), GlobalsAndUtils::Ordner_Specific) {
    filePermissions = kOwnerOnly;
    readIn();
    SendPinAutomatically = int2bool(rb::ValInt(getValue(QStringLiteral("Autopin"))));
    PresetEdition = rb::ValInt(getValue(QStringLiteral("PresetEdition")));
    GUI_RefreshAll();
}

appPreferences::~appPreferences() {
    // Reading again first picks up what else was written to the file since construction, so that
    // only these two values are replaced by those in memory.
    if (!readIn()) return;
    changeItem(QStringLiteral("Autopin"), QString::number(bool2int(SendPinAutomatically)));
    changeItem(QStringLiteral("PresetEdition"), QString::number(PresetEdition));
    write();
}

void appPreferences::SetSendPinAutomatically(bool value) {
    const bool old = SendPinAutomatically;
    SendPinAutomatically = value;
    GuiRefresh_SendPinAutomatically();
    if (value != old && SendPinAutomaticallyChanged) SendPinAutomaticallyChanged();
}

void appPreferences::GuiRefresh_SendPinAutomatically() {
    if (auto* box =
            WindowControls::control<rb::CheckBox>(QStringLiteral("Fenster6"), QStringLiteral("CheckBoxAutoPIN")))
        box->SetValue(SendPinAutomatically);
}

void appPreferences::GUI_RefreshAll() {
    // Looking up the check box can make its window, so this waits for the resource manager.
    if (App::mResourceManager) GuiRefresh_SendPinAutomatically();
}

bool appPreferences::reload() {
    // Saved first, because readIn() replaces the items held in memory.
    write();
    return readIn();
}
