#include "IniFiles.h"

#include "App.h"
#include "Application.h"
#include "CheckBox.h"
#include "Communication.h"
#include "CryptUtils.h"
#include "DisclosureTriangle.h"
#include "GSMNetworks.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "MainWindowLayout.h"
#include "ModulUtils.h"
#include "MsgBox.h"
#include "RadioButton.h"
#include "RuntimeExceptions.h"
#include "StaticText.h"
#include "System.h"
#include "Text.h"
#include "WindowControls.h"
#include "appPreferences.h"
#include "differFunktions.h"
#include "klResourceManager.h"
#include "mdl_networkselect.h"

namespace IniFiles {

namespace G = GlobalsAndUtils;

namespace {

const QString kMainWindow = QStringLiteral("Fenster6");
const QString kLanguageWindow = QStringLiteral("FensterSprachwahl");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString iniPath() { return G::Ordner_Specific + QStringLiteral("HSCSD Info.txt"); }

bool beginsWithOne(const QString& value) { return value.startsWith(QLatin1Char('1')); }

bool isLeer(const QString& pin) { return pin.isEmpty() || rb::Uppercase(pin) == QStringLiteral("LEER"); }

// The main window's marks that tell its check-box actions the reader's own changes
// from the user's; the window declares them as properties.
void setMark(const char* name, bool value) {
    if (rb::Window* window = WindowControls::get(kMainWindow)) window->setProperty(name, value);
}

void setCheckBox(const QString& name, bool value) {
    if (auto* box = WindowControls::control<rb::CheckBox>(kMainWindow, name)) box->SetValue(value);
}

void showLanguageWindow() {
    if (rb::Window* window = WindowControls::get(kLanguageWindow)) {
        window->SetVisible(true);
        window->ShowModal();
    }
}

void applyLanguageLine() {
    struct Caption {
        const char* control;
        const char* text;
    };
    static const Caption captions[] = {
        {"StaticTextDeutsch", "Sprachauswahl"},        {"RadioButtonDeutsch", "Deutsch"},
        {"StaticTextEnglish", "Select Language"},      {"RadioButtonEnglish", "English"},
        {"StaticTextEspanol", "Sellecione Idioma"},    {"RadioButtonEspanol", "Espanol"},
        {"StaticTextFrancais", "S\u00e9lection Langue"}, {"RadioButtonFrancais", "Francais"},
        {"StaticTextItalian", "Selezioni la lingua"},  {"RadioButtonItalian", "Italiano"},
    };
    if (rb::Window* window = WindowControls::get(kLanguageWindow)) {
        for (const Caption& c : captions) {
            const QString name = QString::fromLatin1(c.control);
            const QString text = QString::fromUtf8(c.text);
            if (auto* label = window->Find<rb::StaticText>(name)) label->SetText(text);
            if (auto* radio = window->Find<rb::RadioButton>(name)) radio->SetCaption(text);
        }
    }
    bool loaded = false;
    if (G::MacOSX) {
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
        if (auto* triangle =
                WindowControls::control<rb::DisclosureTriangle>(kMainWindow, QStringLiteral("DisclosureTriangleMinimize")))
            triangle->SetValue(false);
    }
    if (WindowControls::get(kMainWindow)) G::Check_Minimized();
}

void applyVpnLine(const QString& value) {
    if (value.size() > 3) {
        G::VPN_Info = value.mid(2);
        setMark("CheckBoxVPN_initialized", false);
        GlobalDBProperties::customSettingsConfig = differFunktions::fetchDataAndCreateCustomConfig(G::VPN_Info);
        if (beginsWithOne(value)) {
            G::VPN_CID = QStringLiteral("1");
            GlobalDBProperties::customSettingsActive = true;
            setCheckBox(QStringLiteral("CheckBoxVPN"), true);
            G::VPN = true;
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
// must be the 5 or 6 digits of an MCC and MNC.
bool isOperatorRecord(const QString& value) {
    const QString id = rb::NthField(value, QStringLiteral(","), 3);
    if (id.size() < 5 || id.size() > 6) return false;
    for (QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A switch text: off only when it begins with "0".
int32_t switchValue(const QString& text) { return text.startsWith(QLatin1Char('0')) ? 0 : 1; }

}  // namespace

void Write_INI() {
    if (G::Sichernsettings != 1) return;
    if (G::FirstRun == 0) {
        write_ini_core();
        return;
    }
    if (G::FirstRun == 1 && ((rb::Uppercase(G::PinNr) == QStringLiteral("LEER") && Communication::GetBefehl() == 2) ||
                             G::IMEI_OK))
        write_ini_core();
}

void write_ini_core() {
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(iniPath());
    if (file.IsNil()) throw rb::NilObjectException(QStringLiteral("HSCSD Info.txt"));
    const bool autoPin = App::appPreferences && App::appPreferences->GetSendPinAutomatically();
    const int32_t edition = App::appPreferences ? App::appPreferences->GetPresetEdition() : 0;
    // The PIN is kept only while it is to be sent automatically.
    const QString status1 = (isLeer(G::PinNr) || !autoPin) ? QStringLiteral("LEER") : CryptUtils::F_CryptString(G::PinNr);
    const QStringList lines = {
        G::KL + QStringLiteral("HSCSD") + G::KR,
        QStringLiteral("Version=") + App::getProgrammVersion(),
        QStringLiteral("Status1=") + status1,
        QStringLiteral("Status2=") + QString::number(G::EinstellungHSCSDUebertragungsart),
        QStringLiteral("Status3=") + CryptUtils::F_CryptString(G::Programmstatus),
        G::KL + QStringLiteral("Settings") + G::KR,
        QStringLiteral("Autoinit=") + QString::number(G::EinstellungModemAutomatischInitialisieren),
        QStringLiteral("Autopin=") + QString::number(appPreferences::bool2int(autoPin)),
        QStringLiteral("Autosave=") + QString::number(G::EinstellungAutosave),
        QStringLiteral("Autoclose=") + QString::number(G::EinstellungAutoClose),
        QStringLiteral("SMSCNR=") + G::ReadSMSServiceCenterNummer,
        QStringLiteral("Language=48"),
        QStringLiteral("Modemscripts=") + G::Modemscripts_Info,
        QStringLiteral("OPS_ID=") + (G::OPS_Manually ? G::OPS_ID_Info : QString()),
        QStringLiteral("HSCSD_ETSI=") + (G::HSCSD_ETSI_Info.isEmpty() ? QStringLiteral("0") : G::HSCSD_ETSI_Info),
        QStringLiteral("OPS_Manually=") + (G::OPS_Manually_Info.isEmpty() ? QStringLiteral("0") : G::OPS_Manually_Info),
        QStringLiteral("Minimized=") + (G::Minimized_info == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("VPN=") + (G::VPN ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(",") + G::VPN_Info,
        QStringLiteral("Update=") + (G::Update_Info.isEmpty() ? QStringLiteral("0") : G::Update_Info),
        QStringLiteral("PresetEdition=") + QString::number(edition),
    };
    // Written whole into a temporary file that replaces the old one only when complete.
    rb::TextOutputStream out = file.CreateTextFile(kOwnerOnly);
    if (out.IsNil()) throw rb::NilObjectException(file.AbsolutePath());
    out.SetEncoding(rb::TextEncoding::MacRoman);
    for (const QString& line : lines) out.WriteLine(line);
    out.Close();
}

void Read_INI() {
    const rb::FolderItem file = F_CheckFolderItem(iniPath());
    rb::TextInputStream stream = file.OpenAsTextFile();
    if (stream.IsNil()) throw rb::NilObjectException(file.AbsolutePath());
    // Keys whose value is stored as it stands; "Version=", "Status3=" and "Autopin=" (read
    // by appPreferences) and every other line change nothing here.
    struct Store {
        const char* key;
        QString& target;
    };
    const Store stores[] = {{"Status1=", G::ReadStatus1},  {"Status2=", G::ReadStatus2},
                            {"Autoinit=", G::ReadAutoinit}, {"Autosave=", G::ReadAutoSave},
                            {"AutoClose=", G::ReadAutoClose}, {"SMSCNR=", G::ReadSMSServiceCenterNummer}};
    bool vpnLineRead = false;
    do {
        const QString line = ModulUtils::readlineStreamSecure(stream);
        const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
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
            applyLanguageLine();
        } else if (is("Modemscripts=")) {
            G::Modemscripts_Info = beginsWithOne(value) ? value : QString();
        } else if (is("OPS_ID=")) {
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
    if (G::Sprache == 0) showLanguageWindow();
    if (!vpnLineRead) {
        setMark("CheckBoxOPS_Manually_Initialized", true);
        setMark("CheckBoxVPN_initialized", true);
    }
}

rb::FolderItem F_CheckFolderItem(const QString& path) {
    G::CR = QStringLiteral("\r");
    const QString tail = QStringLiteral("Please reinstall Tessaline for ") + rb::System::CurrentOperatingSystem().name +
                         QStringLiteral(".") + G::CR + G::CR + G::CR + QStringLiteral("Program will quit now!");
    const QString head = QStringLiteral("Warning: The following file or folder is missing:") + G::CR + G::CR + G::KL;
    const rb::FolderItem item = ModulUtils::vtGetFolderItem(path);
    // The user looks for the file under the name this system gives it.
    const QString posix = rb::ClassicPath::ToPOSIX(path);
    QString message;
    if (item.IsNil())
        message = head + (posix.isEmpty() ? path : posix) + G::KR + G::CR + G::CR + QStringLiteral(" ") + tail;
    else if (!item.Exists())
        message = QStringLiteral("StepCheckFolder1") + head + item.POSIXPath() + G::KR + G::CR + G::CR + tail;
    else
        return item;
    rb::MsgBox(message);
    if (rb::Application* app = rb::Application::Instance()) app->EndNow(0);
    throw rb::ProgramEnd{0};
}

void Make_INIsettings() {
    if (G::ReadStatus2.isEmpty()) {
        G::EinstellungHSCSDUebertragungsart = 17;
    } else {
        // A stored mode outside the table and the two bearer buttons would index past
        // the per-mode tables of probing and the main window: it falls back to 17.
        const int32_t mode = rb::ValInt(G::ReadStatus2);
        G::EinstellungHSCSDUebertragungsart = (mode >= 0 && mode <= 19) ? mode : 17;
    }
    G::EinstellungModemAutomatischInitialisieren = switchValue(G::ReadAutoinit);
    G::EinstellungAutosave = switchValue(G::ReadAutoSave);
    if (G::EinstellungAutosave == 1) G::Sichernsettings = 1;
    G::EinstellungAutoClose = switchValue(G::ReadAutoClose);
}

}  // namespace IniFiles
