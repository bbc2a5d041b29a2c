/*
 * Moves the modem settings between the live program state, held in GlobalsAndUtils and
 * App::mPhone, and a separate ModemParameterSet. Capture copies the live values into a set and
 * Commit writes a set back; both use the pairing in eachMember, while the quality-of-service
 * records and the optional new device model are handled beside it. ResetForProbe works directly on
 * the live state, so it has to run before Capture if the set is to start from the reset values.
 */
#include "ModemParameterSet.h"

#include "App.h"
#include "GSM_QA_PROFILE.h"
#include "GlobalsAndUtils.h"
#include "RuntimeExceptions.h"
#include "klPhone.h"

namespace {

klPhone& currentPhone() {
    // Both pointers are checked because eachMember dereferences sklDev to reach DeviceId.
    if (!App::mPhone || !App::mPhone->sklDev)
        throw rb::NilObjectException(QStringLiteral("no device model for the catalogue"));
    return *App::mPhone;
}

ModemParameterSet::QosClasses classesOf(const std::shared_ptr<GSM_QA_PROFILE>& record) {
    // A missing record reads as five zeros, since the empty braces value-initialise the array.
    if (!record) return {};
    return {record->PRECE, record->DELAY, record->RELIA, record->PEAK, record->MEAN};
}

void writeClasses(std::shared_ptr<GSM_QA_PROFILE>& record, const ModemParameterSet::QosClasses& c, bool used) {
    // An existing record is changed in place, so other holders of the same shared_ptr see the new
    // classes; only a missing one is allocated.
    if (!record) record = std::make_shared<GSM_QA_PROFILE>();
    record->bUsed = used;
    record->PRECE = c[0];
    record->DELAY = c[1];
    record->RELIA = c[2];
    record->PEAK = c[3];
    record->MEAN = c[4];
}

// Every member beside the quality-of-service records, each with its place in
// GlobalsAndUtils or App::mPhone: the one list that Capture and Commit both run over.
template <class Set, class Pair>
void eachMember(Set& s, klPhone& phone, Pair&& pair) {
    namespace G = GlobalsAndUtils;
    // The set's member goes first and the live one second; the callback decides the direction. A
    // new member needs a line here, otherwise Capture leaves it at its default and Commit drops
    // it.
    pair(s.Modem_Name, G::Modem_Name);
    pair(s.ModemInitString, G::ModemInitString);
    pair(s.ModemTyp, G::ModemTyp);
    pair(s.Modem_Baud, G::Modem_Baud);
    pair(s.XOn, G::XOn);
    pair(s.CTS, G::CTS);
    pair(s.DTR, G::DTR);
    pair(s.GSM_Typ, G::GSM_Typ);
    pair(s.COPS, G::COPS);
    pair(s.CPIN, G::CPIN);
    pair(s.CSQ, G::CSQ);
    pair(s.Roaming, G::Roaming);
    pair(s.Force_OPS_Num, G::Force_OPS_Num);
    pair(s.OPS_Manually, G::OPS_Manually);
    pair(s.CBST7, G::CBST7);
    pair(s.OPS_Count_max, G::OPS_Count_max);
    pair(s.MGF, G::MGF);
    pair(s.index_list, G::index_list);
    pair(s.Modem_found, G::Modem_found);
    pair(s.GDCONT_CID, G::GDCONT_CID);
    pair(s.GDIAL, G::GDIAL);
    pair(s.GDCONT_PDP_Type, G::GDCONT_PDP_Type);
    pair(s.GDCONT_PDP_ADDR, G::GDCONT_PDP_ADDR);
    pair(s.GDCONT_D_COMP, G::GDCONT_D_COMP);
    pair(s.GDCONT_H_COMP, G::GDCONT_H_COMP);
    pair(s.xDMA, G::xDMA);
    pair(s.CIMI, G::CIMI);
    pair(s.cfun, G::cfun);

    // DeviceId lives behind the sklDev pointer, so a write here is seen by any other model that
    // holds the same object.
    pair(s.DeviceId, phone.sklDev->DeviceId);
    pair(s.mModemID, phone.mModemID);
    pair(s.edge_class, phone.edge_class);
    pair(s.mModemMaxHSDPASpeed, phone.mModemMaxHSDPASpeed);
    pair(s.mResetSequence, phone.mResetSequence);
    pair(s.mGSM_Type, phone.mGSM_Type);
    pair(s.mModemName, phone.mModemName);
    pair(s.mModemBaud, phone.mModemBaud);
    pair(s.mCpin, phone.mCpin);
    pair(s.mCOPS, phone.mCOPS);
    pair(s.mStrCimiValue, phone.mStrCimiValue);
    pair(s.mModemPrettyName, phone.mModemPrettyName);
}

}  // namespace

ModemParameterSet ModemParameterSet::Capture() {
    namespace G = GlobalsAndUtils;
    ModemParameterSet s;
    eachMember(s, currentPhone(), [](auto& mine, const auto& current) { mine = current; });
    s.GQMIN = classesOf(G::GQMIN);
    s.GQREQ = classesOf(G::GQREQ);
    // One flag stands for both records, and a missing record counts as used. With GQMIN unused and
    // GQREQ used the result is false, which Commit then writes to both.
    s.QosUsed = (!G::GQMIN || G::GQMIN->bUsed) && (!G::GQREQ || G::GQREQ->bUsed);
    return s;
}

void ModemParameterSet::Commit() const {
    namespace G = GlobalsAndUtils;
    // The model is replaced before the copy, because the next line calls currentPhone() again and
    // the fields must land in the new model. Without a device model this first step already throws
    // when newModel is set, before anything is written.
    if (newModel) App::mPhone = newModel(currentPhone());
    eachMember(*this, currentPhone(), [](const auto& mine, auto& current) { current = mine; });
    writeClasses(G::GQMIN, GQMIN, QosUsed);
    writeClasses(G::GQREQ, GQREQ, QosUsed);
}

void ModemParameterSet::ResetForProbe() {
    namespace G = GlobalsAndUtils;
    // New records are allocated instead of clearing the old ones, so code still holding an old
    // record keeps its values.
    G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
    G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
    G::ModemTyp = DeviceFamily::None;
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
    // The set has no counterpart for this filter, so neither Capture nor Commit carries it.
    G::recvStrFilter.reset();

    // Unlike Capture, the reset accepts a missing device model and then resets only the global
    // members.
    if (App::mPhone && App::mPhone->sklDev) {
        klPhone& phone = *App::mPhone;
        // A default-constructed klPhone supplies the start values, so they are not repeated here;
        // its constructor has to provide a non-null sklDev.
        const klPhone generic;
        phone.sklDev->DeviceId = generic.sklDev->DeviceId;
        phone.mModemID = generic.mModemID;
        phone.edge_class = generic.edge_class;
        phone.mModemMaxHSDPASpeed = generic.mModemMaxHSDPASpeed;
        phone.mResetSequence = generic.mResetSequence;
    }
}
