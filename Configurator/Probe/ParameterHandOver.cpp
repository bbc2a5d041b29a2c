/*
 * Brings the device object and the program-wide parameter set to the same values, then configures
 * the serial port and the main window from them. Run decides the direction by the family stored in
 * the device object. Both directions go through the one field list in eachField, so a new field is
 * added in one place. The port and the window come after the copy because they depend on its
 * result.
 */
#include "ParameterHandOver.h"

#include "App.h"
#include "Communication.h"
#include "Editions.h"
#include "Fenster6.h"
#include "GSM_QA_PROFILE.h"
#include "GlobalsAndUtils.h"
#include "Preferences.h"
#include "StaticText.h"
#include "Text.h"
#include "WindowControls.h"
#include "klPhone.h"

#include <array>

namespace ParameterHandOver {
namespace {

namespace G = GlobalsAndUtils;
const QString kMain = QStringLiteral("Fenster6");

// Fills an empty global with a new record, so that the class pointers taken from it have something
// to refer to; the record stays in the global afterwards.
GSM_QA_PROFILE& record(std::shared_ptr<GSM_QA_PROFILE>& r) {
    if (!r) r = std::make_shared<GSM_QA_PROFILE>();
    return *r;
}

// minTexts and reqTexts list their fields in this same order, because eachField pairs them by
// index.
std::array<int32_t*, 5> classes(GSM_QA_PROFILE& r) { return {&r.PRECE, &r.DELAY, &r.RELIA, &r.PEAK, &r.MEAN}; }

template <class P>
auto minTexts(P& p) {
    return std::array{&p.mGQMin_Prece, &p.mGQMin_Delay, &p.mGQMin_Relia, &p.mGQMin_Peak, &p.mGQMin_Mean};
}
template <class P>
auto reqTexts(P& p) {
    return std::array{&p.mGQReq_Prece, &p.mGQReq_Delay, &p.mGQReq_Relia, &p.mGQReq_Peak, &p.mGQReq_Mean};
}

void setVisible(const QString& name, bool visible, int index = -1) {
    if (auto* c = WindowControls::control<rb::Control>(kMain, name, index)) c->SetVisible(visible);
}
void setEnabled(const QString& name, bool enabled, int index = -1) {
    if (auto* c = WindowControls::control<rb::Control>(kMain, name, index)) c->SetEnabled(enabled);
}

void showDevice() {
    setVisible(QStringLiteral("ChasingArrows1"), false, 0);
    if (auto* status = WindowControls::control<rb::StaticText>(kMain, QStringLiteral("StaticTextModemstatus")))
        status->SetText(App::mPhone->mModemPrettyName);
    if (G::FirstRun == 1) setVisible(QStringLiteral("ChasingArrows1"), true, 1);
    if (auto* port = WindowControls::control<rb::StaticText>(kMain, QStringLiteral("StaticTextPort")))
        port->SetText(G::Port_Name);
}

void roamingPreference() {
    // With such a family an empty ManualRoamingPossible leaves the two controls as they are;
    // nothing is hidden on this path.
    if (G::Family().manualRoamingPreference) {
        const QString value =
            App::Preferences ? App::Preferences->getValue(QStringLiteral("ManualRoamingPossible")) : QString();
        if (!value.isEmpty()) {
            setVisible(QStringLiteral("StaticTextRoamingPref"), true);
            setVisible(QStringLiteral("CheckBoxRoamingPref"), true);
        }
        return;
    }
    for (const char* name :
         {"StaticTextRoamingPref", "CheckBoxRoamingPref", "PopupMenuActiveNetworkData", "ChasingArrowsRoomer"})
        setVisible(QString::fromLatin1(name), false);
}

void speedButtons() {
    if (auto* main = dynamic_cast<Fenster6*>(WindowControls::find(kMain)))
        Editions::CreateSpeedButtons(G::index_list, *main, 0x1E0000, 0, 0, 0);
}

}  // namespace

namespace {

// One value copied into a field of another kind: the device keeps numbers where the
// program-wide set keeps texts.
template <class T>
void assign(T& to, const T& from) {
    // Takes pairs of one kind. For a text and a number T cannot be deduced, and the overloads
    // below do the conversion, such as the text "19" to MEAN 19 and back.
    to = from;
}
void assign(int32_t& to, const QString& from) { to = rb::ValInt(from); }
void assign(QString& to, const int32_t& from) { to = QString::number(from); }

// Every device field with its program-wide twin, in hand-over order; `pass` copies one
// way or the other.
template <class Phone, class Pass>
void eachField(Phone& p, Pass pass) {
    pass(p.mModemName, G::Modem_Name);
    pass(p.mModemBaud, G::Modem_Baud);
    pass(p.mModemTyp, G::ModemTyp);
    pass(p.mForce_ops_num, G::Force_OPS_Num);
    pass(p.mCOPS, G::COPS);
    pass(p.mXon, G::XOn);
    pass(p.mCTS, G::CTS);
    pass(p.mDTR, G::DTR);
    pass(p.mGSM_Type, G::GSM_Typ);
    pass(p.mCSQ, G::CSQ);
    pass(p.mRoaming, G::Roaming);
    pass(p.mMgf, G::MGF);
    pass(p.mIndex_List, G::index_list);
    pass(p.mGDCONT_CID, G::GDCONT_CID);
    pass(p.mGDial, G::GDIAL);
    pass(p.mGDCont_PDP_ADDR, G::GDCONT_PDP_ADDR);
    pass(p.mGDCont_PDP_Type, G::GDCONT_PDP_Type);
    pass(p.mGDCont_D_COMP, G::GDCONT_D_COMP);
    pass(p.mGDCont_H_Comp, G::GDCONT_H_COMP);
    const auto mins = classes(record(G::GQMIN));
    const auto reqs = classes(record(G::GQREQ));
    const auto minText = minTexts(p);
    const auto reqText = reqTexts(p);
    for (size_t i = 0; i < 5; ++i) {
        pass(*minText[i], *mins[i]);
        pass(*reqText[i], *reqs[i]);
    }
}

}  // namespace

void SetToDevice(klPhone& p) {
    eachField(p, [](auto& device, const auto& global) { assign(device, global); });
}

void DeviceToSet(const klPhone& p) {
    eachField(p, [](const auto& device, auto& global) { assign(global, device); });
}

void Run() {
    // Kept before the copy, because DeviceToSet may replace COPS with the device's value.
    G::Save_COPS = G::COPS;
    G::Config_Index_List();
    if (G::Modem_found == 1 && App::mPhone) {
        klPhone& phone = *App::mPhone;
        // None marks device fields that are still to be filled from the set. Make_ModemParameters
        // puts it there before its hand-over; SetToDevice then stores the set's family, so a
        // second Run with a known family and no such reset copies the other way.
        if (phone.mModemTyp == DeviceFamily::None)
            SetToDevice(phone);
        else
            DeviceToSet(phone);
        // Done after the copy, when Modem_Name is settled; a name the device object already has is
        // kept.
        if (phone.mModemPrettyName.isEmpty()) phone.mModemPrettyName = G::Modem_Name;
        Communication::F_Config_SerialPort(QString());
        showDevice();
        roamingPreference();
        speedButtons();
    }
    // Reached without a found device too. The button is shown exactly when the manual check box is
    // disabled.
    setVisible(QStringLiteral("pushButtonSelectNetwork"), !G::COPS);
    setEnabled(QStringLiteral("CheckBoxOPS_Manually"), G::COPS);
    if (!G::CSQ) {
        setVisible(QStringLiteral("ChasingArrows1"), false, 2);
        setVisible(QStringLiteral("StaticTextSendeQualitaet"), false);
        setEnabled(QStringLiteral("Label_Signalqualitaet"), false);
    }
}

}  // namespace ParameterHandOver
