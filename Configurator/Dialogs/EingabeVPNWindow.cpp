/*
 * Edits one set of packet-data settings and turns it into a new record on Save. init loads a
 * record into the fields; save asks refusal first, then builds the record with
 * createCustomSettingConfigFromGUIData, publishes it through globals and writes the settings file.
 * Values equal to the default record's appear as empty fields, with a hint except for the
 * password. Both buttons end in finish.
 */
#include "EingabeVPNWindow.h"

#include "App.h"
#include "ConfigCustomSettings.h"
#include "EditField.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "MsgBox.h"
#include "PushButton.h"
#include "StaticText.h"
#include "TimerControl.h"
#include "differFunktions.h"
#include "mdl_networkselect.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace G = GlobalsAndUtils;

namespace {

// Texts of the refusals.
constexpr int kNotStorable = 421;
constexpr int kBadApn = 422;
constexpr int kBadDns = 423;

rb::EditField* field(rb::Window& window, const char* name, QRect place, int limit,
                     rb::EditField::Kind kind = rb::EditField::Kind::SingleLine) {
    auto* f = new rb::EditField(window, {QString::fromLatin1(name), place}, kind);
    f->SetTextSize(12);
    f->SetLimitText(limit);
    return f;
}

rb::StaticText* label(rb::Window& window, const char* name, int top) {
    auto* l = new rb::StaticText(window, {QString::fromLatin1(name), {28, top, 100, 20}});
    l->SetTextSize(12);
    return l;
}

rb::PushButton* button(rb::Window& window, const char* name, int left) {
    auto* b = new rb::PushButton(window, {QString::fromLatin1(name), {left, 203, 91, 20}});
    b->SetTextSize(12);
    return b;
}

// The default record's values: a field shows its own as a hint while it is empty.
const ConfigCustomSettings& sample() {
    // Built on first use and then shared by the hints, init and hasOwnApn, so they all compare
    // against the same values.
    static const ConfigCustomSettings record;
    return record;
}

void hint(rb::EditField& field, const QString& text) {
    // The placeholder belongs to the QLineEdit inside the control; a field without one simply gets
    // no hint.
    if (auto* line = field.findChild<QLineEdit*>()) line->setPlaceholderText(text);
}

// A stored value as the field shows it: the sample's value as an empty field.
QString shown(const QString& value, const QString& sampleValue) { return value == sampleValue ? QString() : value; }

bool isApn(const QString& apn) {
    // The star lets an empty text match, so refusal has to test for a missing APN before it calls
    // this.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9.-]*$"));
    return valid.match(apn).hasMatch();
}

bool isDns(const QString& dns) {
    static const QRegularExpression quad(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    // Each server is optional on its own; noServer decides later whether both are absent.
    if (dns.isEmpty()) return true;
    const QRegularExpressionMatch m = quad.match(dns);
    if (!m.hasMatch()) return false;
    for (int part = 1; part <= 4; ++part)
        if (m.captured(part).toInt() > 255) return false;
    return true;
}

// No server given: empty, or the all-zero address in any spelling.
bool noServer(const QString& dns) {
    static const QRegularExpression zero(QStringLiteral("^0{1,3}\\.0{1,3}\\.0{1,3}\\.0{1,3}$"));
    return dns.isEmpty() || zero.match(dns).hasMatch();
}

}  // namespace

EingabeVPNWindow::EingabeVPNWindow()
    : ConfiguratorDialog(QStringLiteral("EingabeVPNWindow"), Frame::Drawer, {false, true, true}) {
    SetTitle(QStringLiteral("Custom Settings"));
    SetSize(347, 243);
    Edit_VPN_Name = field(*this, "Edit_VPN_Name", {137, 16, 180, 22}, 25);
    // The name is for display only: init fills it, but it is not among the values from which Save
    // builds the record.
    Edit_VPN_Name->SetEnabled(false);
    Edit_VPN_APN = field(*this, "Edit_VPN_APN", {137, 45, 180, 22}, 35);
    Edit_VPN_UN = field(*this, "Edit_VPN_UN", {137, 74, 180, 22}, 25);
    Edit_VPN_PW = field(*this, "Edit_VPN_PW", {137, 103, 180, 22}, 25, rb::EditField::Kind::Masked);
    Edit_VPN_DNS1 = field(*this, "Edit_VPN_DNS1", {137, 131, 117, 22}, 15);
    Edit_VPN_DNS2 = field(*this, "Edit_VPN_DNS2", {137, 160, 117, 21}, 15);
    PushButtonSave = button(*this, "PushButtonSave", 42);
    PushButtonSave->SetDefault(true);
    PushButtonSave->Action = [this] { PushButtonSave_Action(); };
    PushButtonQuit = button(*this, "PushButtonQuit", 211);
    PushButtonQuit->Action = [this] { PushButtonQuit_Action(); };
    Text_VPN_APN = label(*this, "Text_VPN_APN", 45);
    Text_VPN_UN = label(*this, "Text_VPN_UN", 74);
    Text_VPN_PW = label(*this, "Text_VPN_PW", 103);
    Text_VPN_DNS1 = label(*this, "Text_VPN_DNS1", 131);
    Text_VPN_DNS2 = label(*this, "Text_VPN_DNS2", 160);
    Text_VPN_SettingName = label(*this, "Text_VPN_SettingName", 17);
    // No hint for the password: a masked field would show it in clear.
    hint(*Edit_VPN_APN, sample().apn());
    hint(*Edit_VPN_UN, sample().username());
    hint(*Edit_VPN_DNS1, sample().dns1());
    hint(*Edit_VPN_DNS2, sample().dns2());
}

// The program-wide reference never outlives the window it names.
EingabeVPNWindow::~EingabeVPNWindow() {
    // The comparison matters when the global already names another window: clearing it then would
    // lose that one.
    if (G::EingabeVPN == this) G::EingabeVPN = nullptr;
}

void EingabeVPNWindow::init(const ConfigCustomSettings& record) {
    PushButtonSave->SetCaption(G::texte(397));
    PushButtonQuit->SetCaption(G::texte(398));
    SetTitle(G::texte(358));
    Text_VPN_SettingName->SetText(G::texte(339) + QStringLiteral(":"));
    Text_VPN_APN->SetText(QStringLiteral("APN:"));
    Text_VPN_DNS1->SetText(QStringLiteral("DNS1:"));
    Text_VPN_DNS2->SetText(QStringLiteral("DNS2:"));
    Text_VPN_PW->SetText(G::texte(400));
    Text_VPN_UN->SetText(G::texte(401));
    Edit_VPN_Name->SetText(record.name());
    // A stored value equal to the sample's turns into an empty field here, so the hint shows
    // through and the sample text is not read back on Save.
    Edit_VPN_APN->SetText(shown(record.apn(), sample().apn()));
    Edit_VPN_UN->SetText(shown(record.username(), sample().username()));
    Edit_VPN_PW->SetText(shown(record.password(), sample().password()));
    Edit_VPN_DNS1->SetText(shown(record.dns1(), sample().dns1()));
    Edit_VPN_DNS2->SetText(shown(record.dns2(), sample().dns2()));
    Edit_VPN_UN->SetFocus();
    Edit_VPN_APN->SetFocus();
}

std::shared_ptr<ConfigCustomSettings> EingabeVPNWindow::createCustomSettingConfigFromGUIData() const {
    const QString dns1 = Edit_VPN_DNS1->Text();
    const QString dns2 = Edit_VPN_DNS2->Text();
    return std::make_shared<ConfigCustomSettings>(Edit_VPN_APN->Text().trimmed(), true, Edit_VPN_UN->Text(), true,
                                                  Edit_VPN_PW->Text(), noServer(dns1) && noServer(dns2), dns1, dns2);
}

// The first failing test decides the message, so the order sets the priority: storable text, then
// a missing APN, then its form, then the DNS servers. The APN is trimmed just as for the record,
// so the form is checked on the text that will be saved, and an APN of blanks counts as missing.
int EingabeVPNWindow::refusal() const {
    for (const rb::EditField* f : {Edit_VPN_APN, Edit_VPN_UN, Edit_VPN_PW, Edit_VPN_DNS1, Edit_VPN_DNS2})
        if (!ConfigCustomSettings::isStorableField(f->Text())) return kNotStorable;
    const QString apn = Edit_VPN_APN->Text().trimmed();
    if (apn.isEmpty()) return kNoApn;
    if (!isApn(apn)) return kBadApn;
    if (!isDns(Edit_VPN_DNS1->Text()) || !isDns(Edit_VPN_DNS2->Text())) return kBadDns;
    return 0;
}

// A null record gives false, so callers need not test for one before asking.
bool EingabeVPNWindow::hasOwnApn(const ConfigCustomSettings* record) {
    return record && !record->apn().trimmed().isEmpty() && record->apn() != sample().apn();
}

void EingabeVPNWindow::PushButtonSave_Action() { save(); }

bool EingabeVPNWindow::save() {
    // Zero means the fields are acceptable. Any other result is the message number, and returning
    // before a global is written keeps the previous record in force and the window open for
    // corrections.
    if (const int text = refusal()) {
        rb::MsgBox(G::texte(text));
        return false;
    }
    const std::shared_ptr<ConfigCustomSettings> record = createCustomSettingConfigFromGUIData();
    // Published first, so whatever the calls below read from this global is already the new
    // record.
    GlobalDBProperties::customSettingsConfig = record;
    if (App::mdl_network) App::mdl_network->addCustomConfig();
    if (GlobalDBProperties::customSettingsActive)
        differFunktions::updateConfigsData(GlobalDBProperties::choosedOperator, record.get());
    // An empty GDCONT_CID falls back to "1". Both VPN globals are set before Write_INI, so they
    // hold the new values by the time the file is written.
    G::VPN_CID = G::GDCONT_CID.isEmpty() ? QStringLiteral("1") : G::GDCONT_CID;
    G::VPN_Info = record->getOldVPNInfo();
    IniFiles::Write_INI();
    finish();
    return true;
}

void EingabeVPNWindow::PushButtonQuit_Action() { finish(); }

// The window is hidden through the global reference, which may be null, and a missing timer is
// skipped too. Close comes last, so no step here depends on the window after it.
void EingabeVPNWindow::finish() {
    if (G::EingabeVPN) G::EingabeVPN->Hide();
    if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeSingle);
    Close();
}
