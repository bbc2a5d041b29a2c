#include "ModemParameterSet.h"

#include "App.h"
#include "GSM_QA_PROFILE.h"
#include "GlobalsAndUtils.h"
#include "RuntimeExceptions.h"
#include "klPhone.h"

namespace {

klPhone& currentPhone() {
    if (!App::mPhone || !App::mPhone->sklDev)
        throw rb::NilObjectException(QStringLiteral("no device model for the catalogue"));
    return *App::mPhone;
}

ModemParameterSet::QosClasses classesOf(const std::shared_ptr<GSM_QA_PROFILE>& record) {
    if (!record) return {};
    return {record->PRECE, record->DELAY, record->RELIA, record->PEAK, record->MEAN};
}

void writeClasses(std::shared_ptr<GSM_QA_PROFILE>& record, const ModemParameterSet::QosClasses& c, bool used) {
    if (!record) record = std::make_shared<GSM_QA_PROFILE>();
    record->bUsed = used;
    record->PRECE = c[0];
    record->DELAY = c[1];
    record->RELIA = c[2];
    record->PEAK = c[3];
    record->MEAN = c[4];
}

}  // namespace

ModemParameterSet ModemParameterSet::Capture() {
    namespace G = GlobalsAndUtils;
    const klPhone& phone = currentPhone();
    ModemParameterSet s;
    s.Modem_Name = G::Modem_Name;
    s.ModemInitString = G::ModemInitString;
    s.ModemTyp = G::ModemTyp;
    s.Modem_Baud = G::Modem_Baud;
    s.XOn = G::XOn;
    s.CTS = G::CTS;
    s.DTR = G::DTR;
    s.GSM_Typ = G::GSM_Typ;
    s.COPS = G::COPS;
    s.CPIN = G::CPIN;
    s.CSQ = G::CSQ;
    s.Roaming = G::Roaming;
    s.Force_OPS_Num = G::Force_OPS_Num;
    s.OPS_Manually = G::OPS_Manually;
    s.CBST7 = G::CBST7;
    s.OPS_Count_max = G::OPS_Count_max;
    s.MGF = G::MGF;
    s.index_list = G::index_list;
    s.Modem_found = G::Modem_found;
    s.GDCONT_CID = G::GDCONT_CID;
    s.GDIAL = G::GDIAL;
    s.GDCONT_PDP_Type = G::GDCONT_PDP_Type;
    s.GDCONT_PDP_ADDR = G::GDCONT_PDP_ADDR;
    s.GDCONT_D_COMP = G::GDCONT_D_COMP;
    s.GDCONT_H_COMP = G::GDCONT_H_COMP;
    s.GQMIN = classesOf(G::GQMIN);
    s.GQREQ = classesOf(G::GQREQ);
    s.QosUsed = (!G::GQMIN || G::GQMIN->bUsed) && (!G::GQREQ || G::GQREQ->bUsed);
    s.xDMA = G::xDMA;
    s.CIMI = G::CIMI;
    s.cfun = G::cfun;

    s.DeviceId = phone.sklDev->DeviceId;
    s.mModemID = phone.mModemID;
    s.edge_class = phone.edge_class;
    s.mModemMaxHSDPASpeed = phone.mModemMaxHSDPASpeed;
    s.mResetSequence = phone.mResetSequence;
    s.mGSM_Type = phone.mGSM_Type;
    s.mModemName = phone.mModemName;
    s.mModemBaud = phone.mModemBaud;
    s.mCpin = phone.mCpin;
    s.mCOPS = phone.mCOPS;
    s.mStrCimiValue = phone.mStrCimiValue;
    s.mModemPrettyName = phone.mModemPrettyName;
    return s;
}

void ModemParameterSet::Commit() const {
    namespace G = GlobalsAndUtils;
    if (newModel) App::mPhone = newModel(currentPhone());
    klPhone& phone = currentPhone();
    G::Modem_Name = Modem_Name;
    G::ModemInitString = ModemInitString;
    G::ModemTyp = ModemTyp;
    G::Modem_Baud = Modem_Baud;
    G::XOn = XOn;
    G::CTS = CTS;
    G::DTR = DTR;
    G::GSM_Typ = GSM_Typ;
    G::COPS = COPS;
    G::CPIN = CPIN;
    G::CSQ = CSQ;
    G::Roaming = Roaming;
    G::Force_OPS_Num = Force_OPS_Num;
    G::OPS_Manually = OPS_Manually;
    G::CBST7 = CBST7;
    G::OPS_Count_max = OPS_Count_max;
    G::MGF = MGF;
    G::index_list = index_list;
    G::Modem_found = Modem_found;
    G::GDCONT_CID = GDCONT_CID;
    G::GDIAL = GDIAL;
    G::GDCONT_PDP_Type = GDCONT_PDP_Type;
    G::GDCONT_PDP_ADDR = GDCONT_PDP_ADDR;
    G::GDCONT_D_COMP = GDCONT_D_COMP;
    G::GDCONT_H_COMP = GDCONT_H_COMP;
    writeClasses(G::GQMIN, GQMIN, QosUsed);
    writeClasses(G::GQREQ, GQREQ, QosUsed);
    G::xDMA = xDMA;
    G::CIMI = CIMI;
    G::cfun = cfun;

    phone.sklDev->DeviceId = DeviceId;
    phone.mModemID = mModemID;
    phone.edge_class = edge_class;
    phone.mModemMaxHSDPASpeed = mModemMaxHSDPASpeed;
    phone.mResetSequence = mResetSequence;
    phone.mGSM_Type = mGSM_Type;
    phone.mModemName = mModemName;
    phone.mModemBaud = mModemBaud;
    phone.mCpin = mCpin;
    phone.mCOPS = mCOPS;
    phone.mStrCimiValue = mStrCimiValue;
    phone.mModemPrettyName = mModemPrettyName;
}

void ModemParameterSet::ResetForProbe() {
    namespace G = GlobalsAndUtils;
    G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
    G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
    G::ModemTyp = 0;
    G::Force_OPS_Num = false;
    G::CPIN = true;
    G::CSQ = true;
    G::COPS = true;
    G::MGF = QStringLiteral("1");

    for (QString* text : {&G::Modem_Name, &G::ModemInitString, &G::GSM_Typ, &G::index_list, &G::GDCONT_CID, &G::GDIAL,
                          &G::GDCONT_PDP_Type, &G::GDCONT_PDP_ADDR, &G::GDCONT_D_COMP, &G::GDCONT_H_COMP})
        text->clear();
    G::CBST7 = true;
    G::OPS_Count_max = 6;
    G::Roaming = false;
    G::CIMI = false;
    G::cfun = false;
    G::xDMA = false;
    G::recvStrFilter.reset();

    if (App::mPhone && App::mPhone->sklDev) {
        klPhone& phone = *App::mPhone;
        const klPhone generic;
        phone.sklDev->DeviceId = generic.sklDev->DeviceId;
        phone.mModemID = generic.mModemID;
        phone.edge_class = generic.edge_class;
        phone.mModemMaxHSDPASpeed = generic.mModemMaxHSDPASpeed;
        phone.mResetSequence = generic.mResetSequence;
    }
}
