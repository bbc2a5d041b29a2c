/*
 * Turns the identity of the probed device into a parameter set, builds the init command from that
 * set and the chosen mode, and closes the initialisation. The functions pass data through the
 * globals: Make_ModemParameters fills them, Make_AT_ADD_INIT reads them and writes the command
 * strings back, and Make_Init_fertig drives the command engine and updates the main window. The
 * parameters therefore have to be made before the command is built.
 */
#include "ProbeModem.h"

#include "App.h"
#include "BearerCaptions.h"
#include "Communication.h"
#include "Editions.h"
#include "Fenster6.h"
#include "GlobalsAndUtils.h"
#include "IniFiles.h"
#include "InitStringBuilder.h"
#include "MainWindowControls.h"
#include "MakerDispatch.h"
#include "ModemParameterSet.h"
#include "ModulUtils.h"
#include "ParameterHandOver.h"
#include "PhoneHuawei.h"
#include "PhoneHuaweiE220.h"
#include "PhoneHuaweiE270.h"
#include "PhoneHuaweiQ202.h"
#include "PhoneNovatel.h"
#include "PhoneOstran3G.h"
#include "PhoneSierraWireless.h"
#include "PhoneZTE.h"
#include "Prop2Xml.h"
#include "RuntimeExceptions.h"
#include "TimerControl.h"
#include "WindowControls.h"
#include "appPreferences.h"

#include <QDebug>

namespace ProbeModem {

namespace G = GlobalsAndUtils;

QString deviceBearerCommand(int32_t modemTyp, const QString& firmware, int32_t mode) {
    using namespace DeviceFamily;
    switch (modemTyp) {
    // Only this family asks the live device object for its command; the others use a fresh object,
    // so theirs depends on the arguments and, for Huawei, on the modem ID.
    case KessinDataCard: return App::mPhone ? App::mPhone->ownBearerCommand(mode) : QString();
    case Novatel: return PhoneNovatel().getBearerCommand(mode);
    case SierraWireless3G: return PhoneSierraWireless().getBearerCommand(firmware, mode);
    case Ostran3G: return PhoneOstran3G().getBearerCommand(mode);
    case Huawei: {
        // Without a device object the ID is 0, which matches no range and so gets the E220
        // command, as do 2905 and 2907.
        const int32_t id = App::mPhone ? App::mPhone->mModemID : 0;
        if (id >= 2901 && id <= 2904) return PhoneHuawei().getBearerCommand(firmware, mode);
        if (id == 2906 || id == 2908 || id == 2909) return PhoneHuaweiE270().getBearerCommand(firmware, mode);
        if (id == 2910) return PhoneHuaweiQ202().getBearerCommand(firmware, mode);
        return PhoneHuaweiE220().getBearerCommand(firmware, mode);
    }
    case ZTE: return PhoneZTE().getBearerCommand(mode);
    default: return {};
    }
}

void Make_ModemParameters() {
    Prop2Xml parameters;
    try {
        // The set of this probe goes into the device object, also when it is not new:
        // another modem may be attached now.
        if (App::mPhone) App::mPhone->mModemTyp = DeviceFamily::None;
        // The order matters: the dispatch writes on top of the reset set, the brand has to be
        // corrected before the tests read it, and the hand-over needs the finished set.
        ModemParameterSet::ResetForProbe();
        MakerDispatch::CorrectBrand();
        MakerDispatch::Run();
        ParameterHandOver::Run();
        parameters.Export();
    } catch (const std::exception& error) {
        // A half-applied set must not drive the modem: the device counts as unsupported.
        const auto* runtime = dynamic_cast<const rb::RuntimeException*>(&error);
        qWarning().noquote() << "Exception in Modem parameters:"
                             << (runtime ? runtime->Message() : QString::fromUtf8(error.what()));
        ModulUtils::debugmsg(QStringLiteral("Exception in Modem parameters"));
        // The identification step reads this next and takes its refused or unsupported branch.
        G::Modem_found = 0;
    }
}

namespace {
// "LEER" marks that no operator is known.
bool operatorKnown() {
    return !G::strOPS_ID.isEmpty() && G::strOPS_ID.compare(QLatin1String("LEER"), Qt::CaseInsensitive) != 0;
}
}  // namespace

void Make_Init_fertig() {
    const QString caller = QStringLiteral("ProbeModem.Make_Init_fertig()");
    G::Status = 99;
    G::Response.clear();
    G::REPEAT = 0;
    Communication::SetBefehl(3, caller);
    Communication::SetBefehlStep(1, caller);
    Communication::Message_Handler();
    // Set only after Message_Handler has returned: it works on the current group, which must still
    // be 3 during the call.
    Communication::SetBefehl(6, caller);
    Communication::SetBefehlStep(0, caller);
    G::REPEAT = 0;
    const QString main = QStringLiteral("Fenster6");
    // With no operator known the buttons keep their state and the deadlock timer keeps its mode.
    if (operatorKnown()) {
        for (const char* name : MainWindowControls::kConnectButtons)
            if (auto* button = WindowControls::control<rb::Control>(main, QString::fromLatin1(name)))
                button->SetEnabled(true);
        if (App::mDeadlockTimer) App::mDeadlockTimer->SetMode(rb::Timer::ModeOff);
    }
    if (auto* window = dynamic_cast<Fenster6*>(WindowControls::find(main))) {
        const bool preset = App::appPreferences && App::appPreferences->GetPresetEdition() == 6606;
        const int32_t all = preset ? 0 : 16777215;
        Editions::CreateSpeedButtons(G::index_list, *window, all, 0, all, 0);
        window->Refresh();
    }
    G::changeMouseCursor(2);
}

void Make_AT_ADD_INIT() {
    InitStringBuilder::Inputs in;
    in.mode = G::UebertragungsparameterIndex;
    in.modemTyp = G::ModemTyp;
    in.interfaceKind = G::SchnittstellenGeraet;
    in.irda = G::IrDA;
    in.xDMA = G::xDMA;
    in.cbst7 = G::CBST7;
    in.modemName = G::Modem_Name;
    in.model = G::MODEL;
    in.gsmTyp = G::GSM_Typ;
    in.gdcontCid = G::GDCONT_CID;
    in.modemInitString = G::ModemInitString;
    // The old value has to be read here, before the result replaces AT_MID_INIT below.
    in.previousMiddle = G::AT_MID_INIT;
    in.gdial = G::GDIAL;
    in.ctry = G::CTRY;
    in.osbm = G::OSBM;
    in.operatorId = G::strOPS_ID;
    in.firstRun = G::FirstRun;
    in.bearerCommand = deviceBearerCommand(G::ModemTyp, G::FIRMWARE, G::UebertragungsparameterIndex);
    in.text150 = G::texte(150);
    in.packetCaption = G::build_protocol_string;

    const InitStringBuilder::Result r = InitStringBuilder::build(in);
    G::AT_ADD_INIT = r.addInit;
    G::AT_MID_INIT = r.midInit;
    G::Anzeige = r.caption;
    G::AT_MI_OT = r.scriptInit;
    G::SendeString = r.command;
    // This text and GDIAL are inputs of the build as well, so the next call starts from the
    // adjusted values.
    G::ModemInitString = r.modemInitString;
    G::GDIAL = r.gdial;
    // Saved last, when the globals already hold the new values.
    if (r.save) {
        G::Sichernsettings = 1;
        IniFiles::Write_INI();
    }
}

}  // namespace ProbeModem
