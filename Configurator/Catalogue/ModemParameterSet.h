#pragma once
// The modem parameter set that one catalogue procedure fills: the program-wide members
// and the current device model's fields it writes, held apart while the procedure runs
// so that an unsupported device or an error leaves nothing half-written.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class klPhone;

class ModemParameterSet {
  public:
    // PRECE, DELAY, RELIA, PEAK, MEAN
    using QosClasses = std::array<int32_t, 5>;

    // The current values: GlobalsAndUtils and App::mPhone (which must exist; a missing
    // device model raises rb::NilObjectException).
    static ModemParameterSet Capture();
    // Writes every member back into GlobalsAndUtils and App::mPhone.
    void Commit() const;

    // The reset that comes before every dispatch to a catalogue procedure: new
    // quality-of-service records, ModemTyp 0, Force_OPS_Num false, CPIN, CSQ and COPS
    // true, MGF "1". The members that catalogue rows write go back to their start values
    // too, so a row's values never carry over into the probe of another device; the port
    // classification's line settings and the user's OPS_Manually stay.
    static void ResetForProbe();

    // Members of GlobalsAndUtils
    QString Modem_Name;
    QString ModemInitString;
    int32_t ModemTyp = 0;
    QString Modem_Baud;
    bool XOn = false;
    bool CTS = false;
    bool DTR = false;
    QString GSM_Typ;
    bool COPS = false;
    bool CPIN = false;
    bool CSQ = false;
    bool Roaming = false;
    bool Force_OPS_Num = false;
    bool OPS_Manually = false;
    bool CBST7 = false;
    int32_t OPS_Count_max = 0;
    QString MGF;
    QString index_list;
    int32_t Modem_found = 0;
    QString GDCONT_CID;
    QString GDIAL;
    QString GDCONT_PDP_Type;
    QString GDCONT_PDP_ADDR;
    QString GDCONT_D_COMP;
    QString GDCONT_H_COMP;
    QosClasses GQMIN{};
    QosClasses GQREQ{};
    bool QosUsed = true;  // bUsed of both records: false builds no QoS command from them
    bool xDMA = false;
    bool CIMI = false;
    bool cfun = false;

    // Fields of App::mPhone
    int32_t DeviceId = 0;  // sklDev.DeviceId
    int32_t mModemID = 0;
    int32_t edge_class = 0;
    int32_t mModemMaxHSDPASpeed = 0;
    QString mResetSequence;
    QString mGSM_Type;
    QString mModemName;
    int32_t mModemBaud = 0;
    bool mCpin = false;
    bool mCOPS = false;
    QString mStrCimiValue;
    QString mModemPrettyName;

    // The device model that takes App::mPhone's place at commit, made from it (sharing its
    // device identifier table); null keeps App::mPhone. The fields above then go to it.
    using ModelFactory = std::shared_ptr<klPhone> (*)(const klPhone&);
    ModelFactory newModel = nullptr;
};
