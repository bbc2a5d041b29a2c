// IniFiles::Read_INI: the settings file's lines applied to the language, the main window
// and the custom settings (the start-up library; the rest of IniFiles is the state's).
#include "IniFiles.h"

#include <optional>

#include "App.h"
#include "CheckBox.h"
#include "DisclosureTriangle.h"
#include "FensterSprachwahl.h"
#include "GSMNetworks.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "MainWindowLayout.h"
#include "ModulUtils.h"
#include "RadioButton.h"
#include "RuntimeExceptions.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"
#include "differFunktions.h"
#include "klResourceManager.h"
#include "mdl_networkselect.h"

namespace IniFiles {

namespace G = GlobalsAndUtils;

namespace {

const QString kMainWindow = QStringLiteral("Fenster6");

// A leading 1 marks several stored values as switched on, and data may follow it, as in "1,...".
// An empty value counts as off.
bool beginsWithOne(const QString& value) { return value.startsWith(QLatin1Char('1')); }

// The main window's marks that tell its check-box actions the reader's own changes
// from the user's; the window declares them as properties.
void setMark(const char* name, bool value) {
    if (rb::Window* window = WindowControls::get(kMainWindow)) window->setProperty(name, value);
}

void setCheckBox(const QString& name, bool value) {
    if (auto* box = WindowControls::control<rb::CheckBox>(kMainWindow, name)) box->SetValue(value);
}

void showLanguageWindow() {
    FensterSprachwahl& window = FensterSprachwahl::Get();
    window.SetVisible(true);
    window.ShowModal();
}

// The stored language choice: an index of App::setlanguage; older files hold 48, no choice.
std::optional<int32_t> storedLanguage(const QString& value) {
    // Text that is no number, or a number outside 1 to 7, gives no choice: " 3 " is trimmed to 3,
    // while 0 and 48 are refused.
    bool ok = false;
    const int32_t index = value.trimmed().toInt(&ok);
    if (!ok || index < 1 || index > 7) return std::nullopt;
    return index;
}

void applyLanguageLine(const QString& value) {
    struct Caption {
        const char* control;
        const char* text;
    };
    // Each caption stays in its own language whatever language is loaded, so these are literals
    // rather than G::texte entries.
    static const Caption captions[] = {
        {"StaticTextDeutsch", "Sprachauswahl"},          {"RadioButtonDeutsch", "Deutsch"},
        {"StaticTextEnglish", "Select Language"},        {"RadioButtonEnglish", "English"},
        {"StaticTextEspanol", "Sellecione Idioma"},      {"RadioButtonEspanol", "Espanol"},
        {"StaticTextFrancais", "S\u00e9lection Langue"}, {"RadioButtonFrancais", "Francais"},
        {"StaticTextItalian", "Selezioni la lingua"},    {"RadioButtonItalian", "Italiano"},
    };
    FensterSprachwahl& window = FensterSprachwahl::Get();
    for (const Caption& c : captions) {
        const QString name = QString::fromLatin1(c.control);
        const QString text = QString::fromUtf8(c.text);
        if (auto* label = window.Find<rb::StaticText>(name)) label->SetText(text);
        if (auto* radio = window.Find<rb::RadioButton>(name)) radio->SetCaption(text);
    }
    // There are three ways to a language: a valid stored index, else the system language on Mac OS
    // X, else the selection window. Only the Mac OS X branch can leave loaded false, and English
    // is then loaded if the resource manager exists.
    bool loaded = false;
    if (const auto chosen = storedLanguage(value)) {
        G::Sprache = *chosen;
        App::setlanguage(G::Sprache);
        loaded = true;
    } else if (G::MacOSX) {
        G::Sprache = G::get_SystemLanguageOsX(loaded);
        App::setlanguage(G::Sprache);
    } else {
        showLanguageWindow();
        loaded = true;
    }
    if (!loaded && App::mResourceManager) App::mResourceManager->Load(QStringLiteral("English"));
}

void applyOpsManuallyLine(const QString& value) {
    if (beginsWithOne(value)) {
        G::OPS_Manually_Info = value;
        setCheckBox(QStringLiteral("CheckBoxOPS_Manually"), true);
        G::OPS_Manually = true;
    } else {
        G::OPS_Manually_Info.clear();
        setCheckBox(QStringLiteral("CheckBoxOPS_Manually"), false);
    }
}

void applyMinimizedLine(const QString& value) {
    if (beginsWithOne(value)) {
        if (auto* triangle = WindowControls::control<rb::DisclosureTriangle>(
                kMainWindow, QStringLiteral("DisclosureTriangleMinimize")))
            triangle->SetValue(false);
    }
    // Runs for either value, not only when the triangle was just changed.
    if (WindowControls::get(kMainWindow)) G::Check_Minimized();
}

void applyVpnLine(const QString& value) {
    // A stored record needs more than three characters; a shorter value gets the generated default
    // and leaves the active flag and the check box alone.
    if (value.size() > 3) {
        // Drops the mark and its separator: "1,abc" gives "abc".
        G::VPN_Info = value.mid(2);
        // Has to be false before the check box is set below, or its action would take the change
        // for the user's; it becomes true again at the end.
        setMark("CheckBoxVPN_initialized", false);
        // The configuration is built for an inactive record too; the leading 1 decides whether it
        // is switched on and added to the network model.
        GlobalDBProperties::customSettingsConfig = differFunktions::fetchDataAndCreateCustomConfig(G::VPN_Info);
        if (beginsWithOne(value)) {
            G::VPN_CID = QStringLiteral("1");
            GlobalDBProperties::customSettingsActive = true;
            setCheckBox(QStringLiteral("CheckBoxVPN"), true);
            G::VPN = true;
            if (App::mdl_network) App::mdl_network->addCustomConfig();
        } else {
            GlobalDBProperties::customSettingsActive = false;
            setCheckBox(QStringLiteral("CheckBoxVPN"), false);
            G::VPN = false;
        }
    } else {
        G::VPN_Info = GSMNetworks::F_CVPN(mdl_networkselect::generateDefaultVPN());
    }
    setMark("CheckBoxVPN_initialized", true);
    setMark("CheckBoxOPS_Manually_Initialized", true);
    G::Update_Info = QStringLiteral("1");
}

// The stored choice "1,<opsid>,<operator id>,..." reaches an AT command: its operator id
// must be the 5 or 6 digits of an MCC and MNC; it follows the "1,".
bool isOperatorRecord(const QString& value) {
    // Fields count from 1, so "1,26201,x" yields 26201 and passes, while "1,2620" is too short.
    const QString id = rb::NthField(value, QStringLiteral(","), 2);
    if (id.size() < 5 || id.size() > 6) return false;
    // Compared with the ASCII range, because QChar::isDigit also accepts the digits of other
    // scripts.
    for (QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

// Works through the file in line order, so for a repeated plain key the last line counts. Language
// and check-box lines act on the windows at once, and what no line has settled is made up for
// after the loop.
void Read_INI() {
    const rb::FolderItem file = F_CheckFolderItem(iniPath());
    rb::TextInputStream stream = file.OpenAsTextFile();
    // Leaves before any setting has been changed.
    if (stream.IsNil()) throw rb::NilObjectException(file.AbsolutePath());
    // Keys whose value is stored as it stands; "Version=", "Status3=" and "Autopin=" (read
    // by appPreferences) and every other line change nothing here.
    struct Store {
        const char* key;
        // Refers to the global itself, so a matching line writes straight into it.
        QString& target;
    };
    const Store stores[] = {{"Status1=", G::ReadStatus1},     {"Status2=", G::ReadStatus2},
                            {"Autoinit=", G::ReadAutoinit},   {"Autosave=", G::ReadAutoSave},
                            {"AutoClose=", G::ReadAutoClose}, {"SMSCNR=", G::ReadSMSServiceCenterNummer}};
    bool vpnLineRead = false;
    do {
        const QString line = ModulUtils::readlineStreamSecure(stream);
        // Splits at the first equals sign and keeps it in the key: "VPN=1,a=b" gives the key
        // "VPN=" and the value "1,a=b".
        const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
        // In a do loop, continue goes to the IsEOF test, so a last line without an equals sign
        // still ends the reading.
        if (eq < 0) continue;
        const QString key = line.left(eq + 1);
        const QString value = line.mid(eq + 1);
        auto is = [&key](const char* name) { return rb::SameText(key, QString::fromLatin1(name)); };
        bool stored = false;
        for (const Store& store : stores) {
            if (!is(store.key)) continue;
            store.target = value;
            stored = true;
        }
        if (stored) continue;
        if (is("Language=")) {
            applyLanguageLine(value);
        } else if (is("Modemscripts=")) {
            G::Modemscripts_Info = beginsWithOne(value) ? value : QString();
        } else if (is("OPS_ID=")) {
            // A refused record clears the setting, so no earlier value stays in force.
            G::OPS_ID_Info = beginsWithOne(value) && isOperatorRecord(value) ? value : QString();
        } else if (is("OPS_Manually=")) {
            applyOpsManuallyLine(value);
        } else if (is("Minimized=")) {
            applyMinimizedLine(value);
        } else if (is("VPN=")) {
            applyVpnLine(value);
            vpnLineRead = true;
        }
    } while (!stream.IsEOF());
    stream.Close();
    // Zero means that no language has been settled, for example because the file has no Language
    // line; the user chooses then.
    if (G::Sprache == 0) showLanguageWindow();
    if (!vpnLineRead) {
        // applyVpnLine sets both marks itself. Without a VPN line they have to be set here, or the
        // check-box actions would go on treating the user's changes as the reader's.
        setMark("CheckBoxOPS_Manually_Initialized", true);
        setMark("CheckBoxVPN_initialized", true);
    }
}

}  // namespace IniFiles
