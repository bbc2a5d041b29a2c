/*
 * Saves the shared program state as the INI text file and turns stored raw texts back into
 * settings. Write_INI decides whether a save may happen, while write_ini_core writes without
 * asking. Make_INIsettings works on the Read... texts, which must be filled before it runs, and
 * may itself turn on the save switch that Write_INI tests. F_CheckFolderItem stands apart: it
 * hands back an existing item or ends the program.
 */
#include "IniFiles.h"

#include "App.h"
#include "Application.h"
#include "CryptUtils.h"
#include "GlobalsAndUtils.h"
#include "ModulUtils.h"
#include "MsgBox.h"
#include "RuntimeExceptions.h"
#include "System.h"
#include "Text.h"
#include "appPreferences.h"

namespace IniFiles {

namespace G = GlobalsAndUtils;

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An empty PIN counts as none, just like "LEER" in any letter case.
bool isLeer(const QString& pin) { return pin.isEmpty() || rb::Uppercase(pin) == QStringLiteral("LEER"); }

// A switch text: off only when it begins with "0".
int32_t switchValue(const QString& text) { return text.startsWith(QLatin1Char('0')) ? 0 : 1; }

}  // namespace

QString iniPath() { return G::Ordner_Specific + QStringLiteral("HSCSD Info.txt"); }

void Write_INI() {
    if (G::Sichernsettings != 1) return;
    if (G::FirstRun == 0) {
        write_ini_core();
        return;
    }
    // The hook is tested first because calling an empty std::function throws.
    const bool pinHandling = PinHandlingRunning && PinHandlingRunning();
    // During the first run a save needs either IMEI_OK, or a PIN text of "LEER" while the PIN
    // handling runs. With PIN "1234" and IMEI_OK false nothing is written. An empty PIN does not
    // pass for "LEER" here, unlike in isLeer.
    if (G::FirstRun == 1 && ((rb::Uppercase(G::PinNr) == QStringLiteral("LEER") && pinHandling) || G::IMEI_OK))
        write_ini_core();
}

void write_ini_core() {
    const rb::FolderItem file = ModulUtils::vtGetFolderItem(iniPath());
    if (file.IsNil()) throw rb::NilObjectException(QStringLiteral("HSCSD Info.txt"));
    // Without a preferences object automatic PIN entry counts as off, so the PIN is stored as
    // "LEER", and the edition becomes 0.
    const bool autoPin = App::appPreferences && App::appPreferences->GetSendPinAutomatically();
    const int32_t edition = App::appPreferences ? App::appPreferences->GetPresetEdition() : 0;
    // The PIN is kept only while it is to be sent automatically.
    const QString status1 =
        (isLeer(G::PinNr) || !autoPin) ? QStringLiteral("LEER") : CryptUtils::F_CryptString(G::PinNr);
    // KL and KR must already hold the brackets, or the two section lines lose them. OPS_ID is
    // written empty unless the network was chosen by hand, even when OPS_ID_Info still holds a
    // record.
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
        // The user's language choice, so that the next start keeps it; 48 when none was made.
        QStringLiteral("Language=") + QString::number(G::Sprache >= 1 && G::Sprache <= 7 ? G::Sprache : 48),
        QStringLiteral("Modemscripts=") + G::Modemscripts_Info,
        QStringLiteral("OPS_ID=") + (G::OPS_Manually ? G::OPS_ID_Info : QString()),
        QStringLiteral("HSCSD_ETSI=") + (G::HSCSD_ETSI_Info.isEmpty() ? QStringLiteral("0") : G::HSCSD_ETSI_Info),
        QStringLiteral("OPS_Manually=") + (G::OPS_Manually_Info.isEmpty() ? QStringLiteral("0") : G::OPS_Manually_Info),
        QStringLiteral("Minimized=") +
            (G::Minimized_info == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("VPN=") + (G::VPN ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(",") +
            G::VPN_Info,
        QStringLiteral("Update=") + (G::Update_Info.isEmpty() ? QStringLiteral("0") : G::Update_Info),
        QStringLiteral("PresetEdition=") + QString::number(edition),
    };
    // Written whole into a temporary file that replaces the old one only when complete.
    rb::TextOutputStream out = file.CreateTextFile(kOwnerOnly);
    if (out.IsNil()) throw rb::NilObjectException(file.AbsolutePath());
    // Set before the first line, since the encoding applies to what is written afterwards.
    out.SetEncoding(rb::TextEncoding::MacRoman);
    for (const QString& line : lines) out.WriteLine(line);
    out.Close();
}

rb::FolderItem F_CheckFolderItem(const QString& path) {
    // Assigned here so that the message has its line breaks even if the shared constants are not
    // set yet.
    G::CR = QStringLiteral("\r");
    const QString tail = QStringLiteral("Please reinstall Tessaline for ") + rb::System::CurrentOperatingSystem().name +
                         QStringLiteral(".") + G::CR + G::CR + G::CR + QStringLiteral("Program will quit now!");
    const QString head = QStringLiteral("Warning: The following file or folder is missing:") + G::CR + G::CR + G::KL;
    const rb::FolderItem item = ModulUtils::vtGetFolderItem(path);
    // The user looks for the file under the name this system gives it.
    const QString posix = rb::ClassicPath::ToPOSIX(path);
    QString message;
    // A nil item has no path to show, so the message falls back to the converted path, or to the
    // path as given when the conversion is empty.
    if (item.IsNil())
        message = head + (posix.isEmpty() ? path : posix) + G::KR + G::CR + G::CR + QStringLiteral(" ") + tail;
    else if (!item.Exists())
        message = QStringLiteral("StepCheckFolder1") + head + item.POSIXPath() + G::KR + G::CR + G::CR + tail;
    else
        return item;
    rb::MsgBox(message);
    if (rb::Application* app = rb::Application::Instance()) app->EndNow(0);
    // Also reached when there is no application object, so a caller never receives a missing item.
    throw rb::ProgramEnd{0};
}

void Make_INIsettings() {
    if (G::ReadStatus2.isEmpty()) {
        G::EinstellungHSCSDUebertragungsart = 17;
    } else {
        // A stored mode outside the table and the two bearer buttons would index past
        // the per-mode tables of probing and the main window: it falls back to 17.
        const int32_t mode = rb::ValInt(G::ReadStatus2);
        // "5" gives 5, while "42" and "-1" give 17. A text without a leading number reads as 0,
        // which is in range and is kept.
        G::EinstellungHSCSDUebertragungsart = (mode >= 0 && mode <= 19) ? mode : 17;
    }
    // Only a leading "0" turns a switch off, so an empty text from a missing line means on.
    G::EinstellungModemAutomatischInitialisieren = switchValue(G::ReadAutoinit);
    G::EinstellungAutosave = switchValue(G::ReadAutoSave);
    // Only ever raises the save switch: with autosave off, Sichernsettings keeps the value it had.
    if (G::EinstellungAutosave == 1) G::Sichernsettings = 1;
    G::EinstellungAutoClose = switchValue(G::ReadAutoClose);
}

}  // namespace IniFiles
