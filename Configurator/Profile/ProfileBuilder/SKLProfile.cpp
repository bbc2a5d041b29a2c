// The connection profile: filled from the shared state, handed to the configuration tool.
#include "SKLProfile.h"

#include "App.h"
#include "CheckBox.h"
#include "ConfiguratorSettings.h"
#include "DialupNetworkGPRS.h"
#include "FolderItem.h"
#include "GSM_QA_PROFILE.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "MsgBox.h"
#include "NetworkOperator.h"
#include "SKLDev.h"
#include "TimerControl.h"
#include "WaitWindow.h"
#include "WatchdogPause.h"
#include "WindowControls.h"
#include "WindowGSMInfoEingabe.h"
#include "appPreferences.h"
#include "enhexdehex.h"
#include "klConnectionInfo.h"
#include "klPhone.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace G = GlobalsAndUtils;

namespace {

const QString kPlaceholder = QStringLiteral("__EMptY__String__");
const QString kSeparator = QStringLiteral("[SKL]");
const QString kScriptCR = QStringLiteral("\\13");
const QString kScriptQM = QStringLiteral("\\34");
const QString kSubstituteImsi = QStringLiteral("12345678901245");

QString orPlaceholder(const QString& value) { return value.isEmpty() ? kPlaceholder : value; }

// A modem-script write line as a plain command: the write and its quotes gone, escaped
// quotes real again.
QString cleaned(const QString& line) {
    // The script's own quotes must go before \34 is turned into a quote, or the restored ones
    // would be removed as well: write "AT+CGDCONT=1,\34IP\34\13" becomes AT+CGDCONT=1,"IP"\13.
    return QString(line)
        .remove(QStringLiteral("write ") + G::QM, Qt::CaseInsensitive)
        .remove(G::QM)
        .replace(kScriptQM, QStringLiteral("\""), Qt::CaseInsensitive);
}

// A decimal point ends the run, so "7.2" gives "7". Without a digit the result is empty.
QString firstDigits(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch m = digits.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

}  // namespace

QString SKLProfile::getProtocollName() const { return ProtocollEntries.join(QLatin1Char('/')); }

// Adds only what is lacking: "+CGQREQ=1" becomes "AT+CGQREQ=1\13", a line already ending in \13
// keeps a single one, and an empty command becomes "AT\13".
QString SKLProfile::FormatScriptSyntax(const QString& command) {
    QString out = command;
    if (!out.left(2).startsWith(QStringLiteral("AT"), Qt::CaseInsensitive)) out.prepend(QStringLiteral("AT"));
    if (!out.endsWith(kScriptCR)) out += kScriptCR;
    return out;
}

void SKLProfile::setSelfDNSAddresses() {
    const QString none = QStringLiteral("0.0.0.0");
    DNSAdresses = (G::DNS1.isEmpty() ? none : G::DNS1) + QLatin1Char(',') + (G::DNS2.isEmpty() ? none : G::DNS2);
}

// Relies on Make_GPRSsettings having written GDCONT and the QoS commands before. The phone, its
// device table, both QoS records and the home operator are used without a test here, so
// sendProfile checks them first. It expects a fresh object, since ProtocollEntries is only
// appended to.
bool SKLProfile::loadValues() {
    klPhone& phone = *App::mPhone;
    BSDDeviceName = G::Port_activated;
    ProviderName = enhexdehex::enhex(
        QString(G::OPS_Name).replace(QStringLiteral("!! [MARK_CUSTOM_SETTING]"), G::texte(358), Qt::CaseInsensitive));
    DeviceName = G::Modem_Name;
    const int32_t deviceId = phone.sklDev->DeviceId;
    APNCommand = deviceId == phone.sklDev->Value(QStringLiteral("DEVICE_GENERIC_CELL_PHONE")) ? G::GDCONT : QString();
    DeviceNumber = deviceId;

    const int32_t mode = G::UebertragungsparameterIndex;
    if (mode == 17 || mode == 18 || mode == 19) {
        // Empty credentials travel as the fixed text of kPlaceholder, not as empty fields.
        UserName = orPlaceholder(G::GUsername);
        Password = orPlaceholder(G::GPassword);
        DialNumber = orPlaceholder(G::GDIAL);
        setSelfDNSAddresses();
        const auto shows = [](const char* name) {
            return G::Anzeige.contains(QLatin1String(name), Qt::CaseInsensitive);
        };
        if (mode == 19) {
            ProtocollEntries << QStringLiteral("GPRS");
        } else if (mode == 18) {
            if (shows("HSDPA")) ProtocollEntries << QStringLiteral("HSDPA");
            ProtocollEntries << QStringLiteral("UMTS");
            ReadSpeed = G::Modem_Baud;
        } else {
            // 54 holds only until a number is found in Anzeige below. With UMTS and EDGE shown,
            // the protocol name becomes UMTS/EDGE/GPRS.
            ReadSpeed = QStringLiteral("54");
            for (const char* name : {"HSDPA", "UMTS", "EDGE"})
                if (shows(name)) ProtocollEntries << QLatin1String(name);
            ProtocollEntries << QStringLiteral("GPRS");
        }
    } else {
        WindowGSMInfoEingabe& entry = WindowGSMInfoEingabe::Get();
        if (entry.getDialUserPassword(G::DialNr, G::Username, G::Password, G::GUsername, G::GPassword)) {
            if (entry.bCanceled) return false;
            UserName = entry.username;
            Password = entry.password;
            DialNumber = entry.dialnumber;
        }
        DNSAdresses = QStringLiteral("0.0.0.0,0.0.0.0");
        ProtocollEntries << G::Anzeige;
    }
    if (const QString digits = firstDigits(G::Anzeige); !digits.isEmpty()) ReadSpeed = digits;
    WriteSpeed = QStringLiteral("0");
    // Needs the protocols complete. ProviderName is already hexadecimal here, so "Net" appears as
    // <hex>4E6574<hexEnd>; the profile name keeps this operator even if ProviderName is replaced
    // by the current one further down.
    ProfileName =
        DeviceName + QStringLiteral(" <hex>") + ProviderName + QStringLiteral("<hexEnd> ") + getProtocollName();

    const QString reset = QStringLiteral("AT") + phone.mResetSequence + kScriptCR;
    QString ground = reset + kSeparator + G::SendeString + kScriptCR;
    // AT_MI_OT is part of the sequence in either case: as the start of SendeString or, failing
    // that, as a step of its own at the end.
    if (!G::SendeString.startsWith(G::AT_MI_OT, Qt::CaseInsensitive)) ground += kSeparator + G::AT_MI_OT + kScriptCR;
    // Taking +CGATT=0 out keeps the sequence from detaching the device from packet data; a command
    // made of it alone shrinks to "AT\13".
    GroundInitSequence = ground.replace(kScriptQM, QStringLiteral("\""), Qt::CaseInsensitive)
                             .remove(QStringLiteral("+CGATT=0"), Qt::CaseInsensitive);

    // The order is reset, context definition, requested and then minimum quality of service, so
    // the reset cannot undo what the later commands set.
    QStringList connect{reset};
    if (!G::GDCONT.isEmpty()) connect << FormatScriptSyntax(cleaned(G::GDCONT));
    if (G::GQREQ->bUsed) connect << FormatScriptSyntax(cleaned(G::GQREQ->strCMD));
    if (G::GQMIN->bUsed) connect << FormatScriptSyntax(cleaned(G::GQMIN->strCMD));
    ConnectInitSequence = connect.join(kSeparator);

    ManualSelectedNetwork = G::OPS_Manually ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    const OperatorPtr& home = GlobalDBProperties::homeOperator;
    OperatorID = home->getOpsIDStr();
    const auto* autoPin =
        WindowControls::control<rb::CheckBox>(QStringLiteral("Fenster6"), QStringLiteral("CheckBoxAutoPIN"));
    // Without the control or with its box off, pinNr stays empty. PinNr goes before PIN_Store.
    if (autoPin && autoPin->Value()) pinNr = G::PinNr.isEmpty() ? G::PIN_Store : G::PinNr;

    const bool edition6605 =
        App::appPreferences && QString::number(App::appPreferences->GetPresetEdition()) == QStringLiteral("6605");
    const bool manual = ManualSelectedNetwork.contains(QStringLiteral("TRUE"), Qt::CaseInsensitive);
    const std::shared_ptr<klConnectionInfo>& info = App::ConnectionInfo;
    // Current and home operator are told apart when connection data exist and the network is not
    // chosen by hand; edition 6605 does so in spite of a manual choice. Without a current
    // operator, OperatorID stays the home one set above.
    if (info && (!manual || edition6605)) {
        RoamingSituation = QStringLiteral("TRUE");
        if (info->currOperator) {
            OperatorID = info->currOperator->getOpsIDStr();
            ProviderName = enhexdehex::enhex(info->currOperator->getNameWitnCountryShort());
        }
        homeOperatorID = home->getOpsIDStr();
        homeProviderName = enhexdehex::enhex(home->getNameWitnCountryShort());
    } else {
        RoamingSituation = QStringLiteral("FALSE");
        homeOperatorID = OperatorID;
        homeProviderName = ProviderName;
    }

    // The identity read from the phone comes first, then the one in the connection data, which may
    // be empty; the fixed number serves only when there are no connection data.
    imsinumber = !phone.mStrCimiValue.isEmpty() ? phone.mStrCimiValue : info ? info->SimCardIMI : kSubstituteImsi;
    if (!imsinumber.isEmpty() && !homeOperatorID.isEmpty()) {
        // An IMSI begins with the country and network code of its home operator, so it overrules
        // the stored id. The length comes from that id: with 26201 and an IMSI starting 262021,
        // the first five digits make it 26202.
        const QString prefix = imsinumber.left(homeOperatorID.size());
        if (prefix != homeOperatorID) homeOperatorID = prefix;
    }
    imeinumber = phone.mStrImeiValue;
    return true;
}

proxytool::ProfileFields SKLProfile::serialize() const {
    namespace P = proxytool;
    const auto text = [](const QString& value) { return value.toStdString(); };
    P::ProfileFields f;
    f[P::ProfileName] = text(ProfileName);
    f[P::ProviderName] = text(ProviderName);
    f[P::BSDDeviceName] = text(BSDDeviceName);
    f[P::Protocol] = text(getProtocollName());
    f[P::UserName] = text(UserName);
    f[P::Password] = text(Password);
    f[P::DNSAdresses] = text(DNSAdresses);
    f[P::DialNumber] = text(DialNumber);
    f[P::ReadSpeed] = text(ReadSpeed);
    f[P::WriteSpeed] = text(WriteSpeed);
    f[P::DeviceName] = text(DeviceName);
    f[P::GroundInitSequence] = text(GroundInitSequence);
    f[P::ConnectInitSequence] = text(ConnectInitSequence);
    f[P::DeviceNumber] = std::to_string(DeviceNumber);
    f[P::APNCommand] = text(APNCommand);
    f[P::OperatorID] = text(OperatorID);
    f[P::RoamingSituation] = text(RoamingSituation);
    f[P::homeProviderName] = text(homeProviderName);
    f[P::homeOperatorID] = text(homeOperatorID);
    f[P::pinNr] = text(pinNr);
    f[P::ManualSelectedNetwork] = text(ManualSelectedNetwork);
    f[P::imsinumber] = text(imsinumber);
    f[P::imeinumber] = text(imeinumber);
    return f;
}

QString SKLProfile::toolPath() {
    return QDir::cleanPath(rb::ClassicPath::ToPOSIX(G::Ordner_Resources) +
                           QStringLiteral("/Specific/VTConfigProxyTool.app/Contents/MacOS/VTConfigProxyTool"));
}

// Closes the wait window before the message appears, so a refusing path in sendProfile can simply
// return this call.
SKLProfile::Outcome SKLProfile::refuse(const QString& reason, const QString& detail) {
    mReason = reason;
    WinWaitProfile::CloseIfOpen();
    qWarning("SKLProfile: the profile was not handed over: %s%s", qPrintable(reason),
             qPrintable(detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')')));
    rb::MsgBox(reason);
    return Outcome::Refused;
}

QString SKLProfile::notSetUp(int32_t because) { return G::texte(1014) + QLatin1Char(' ') + G::texte(because); }

// Checks, builds, fills and runs, in that order: Make_GPRSsettings follows the two QoS pointers
// untested, and loadValues reads what it wrote. The wait window opened first is closed before each
// return.
SKLProfile::Outcome SKLProfile::sendProfile() {
    WinWaitProfile::Get();
    if (!App::mPhone || !App::mPhone->sklDev || !G::GQREQ || !G::GQMIN || !GlobalDBProperties::homeOperator)
        return refuse(notSetUp(kNoDeviceOrSettings));
    if (!DialupNetwork::Make_GPRSsettings()) return refuse(G::texte(1013));
    if (!loadValues()) {
        WinWaitProfile::CloseIfOpen();
        return Outcome::Cancelled;
    }

    // The fields go on standard input, so no password or PIN shows in the argument list.
    const std::string input = proxytool::joinFields(serialize());
    const WatchdogPause noWatchdog;
    QProcess tool;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&tool, &QProcess::finished, &loop, &QEventLoop::quit);
    // The tool's start is waited for in the event loop as its run is: the screen is answered meanwhile.
    QObject::connect(&tool, &QProcess::started, &tool, [&tool, &input] {
        tool.write(input.data(), qint64(input.size()));
        tool.closeWriteChannel();
    });
    // finished is not sent for a program that never started, so without this the loop would sit
    // until the limit.
    QObject::connect(&tool, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) loop.quit();
    });
    tool.start(toolPath(), {QStringLiteral("sendProfile"), QStringLiteral("-")});
    limit.start(ConfiguratorSettings::ProfileToolSeconds() * 1000);
    // A start that failed at once has already called quit, and quit before exec has no effect, so
    // the loop must not be entered then. User input is held back while painting and timers go on.
    if (tool.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // This test comes first because a tool that never ran also reports a normal exit with code 0
    // and would pass for success.
    if (tool.error() == QProcess::FailedToStart) return refuse(notSetUp(kToolMissing), tool.errorString());
    // Still running here means the time limit ended the loop. The wait after kill lets the process
    // end before its object is destroyed.
    if (tool.state() != QProcess::NotRunning) {
        tool.kill();
        tool.waitForFinished();
        return refuse(notSetUp(kToolTooSlow));
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        // The user reads what failed in the system's words; the tool's own line (it comes
        // last, after what its libraries may have written) goes to the log.
        const QString why = QString::fromUtf8(tool.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
        // After a crash the exit code has no meaning, so -1 steers it to kToolFailed.
        const int code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        return refuse(notSetUp(code == 1   ? kSettingsRefused
                               : code == 2 ? kSystemPartFailed
                               : code == 3 ? kStoreFailed
                                           : kToolFailed),
                      why);
    }
    WinWaitProfile::CloseIfOpen();
    return Outcome::Done;
}
