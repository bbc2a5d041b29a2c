#pragma once
// The configurator's model of the attached modem or phone: identity, recorded parameter set,
// device identifier and the AT operations that differ between makers.
#include "SKLDev.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class klPhone {
  public:
    // The generic model: the initial values below and the id of "DEVICE_GENERIC_CELL_PHONE".
    klPhone();
    virtual ~klPhone() = default;
    klPhone& operator=(const klPhone&) = delete;

    // Stores the first 15-digit run of the reply in mStrCimiValue; false (field kept) without one.
    bool extraktAndSetImsiNr(const QString& reply);
    // Stores the IMEI (15 digits, or the grouped form "dddddd dd dddddd d" without its
    // blanks) in mStrImeiValue; false (field kept) without one.
    bool extraktAndSetImeiNr(const QString& reply);
    virtual QString getATplusCFUNCommand() const;
    // The first run of five digits; empty text without one.
    QString extractOps(const QString& text) const;
    virtual QString getATI3plusCGSNCommand() const;
    // The signal query without "AT+" and without a line end.
    virtual QString getSignalATCommand() const;
    // The revision, manufacturer and model query, ending with GlobalsAndUtils::AT_CR.
    virtual QString getGMR_GMI_GMM() const;
    // Parses the answer to getGMR_GMI_GMM() into GlobalsAndUtils::MODEL, BRAND and FIRMWARE.
    virtual void extractGMR_GMI_GMM(const QString& reply);

    // What a model does differently from its family; the base behaves as the family does.
    // The manual operator selection falls back to automatic ("AT+COPS=4"): false here.
    virtual bool selectsOperatorWithFallback() const;
    // The bearer command the current model gives for a transmission mode: empty here.
    virtual QString ownBearerCommand(int32_t mode) const;
    // The query of the next signal measurement, without "AT+": getSignalATCommand() here.
    virtual QString nextSignalQuery();
    // The signal value in a reply when the model reads its own query's answer: none here.
    virtual std::optional<QString> ownSignalReading(const QString& reply);
    // The start-up's first signal measurement is left out: false here.
    virtual bool skipsFirstSignalMeasurement() const;
    // The exact card model that the identity answer named, with its device id (empty and 0
    // where none was named): none here.
    struct IdentifiedModel {
        QString name;
        int32_t deviceId = 0;
    };
    virtual IdentifiedModel identifiedModel() const;

    // Fields in declaration order; the comments name the global each one mirrors.
    QString mModemName = QStringLiteral("Not Set yet!");  // Modem_Name
    int32_t mModemTyp = 0;                                // ModemTyp; 0 = no parameter set recorded
    QString mIndex_List;                                  // index_list
    bool mForce_ops_num = false;                          // Force_OPS_Num
    bool mXon = false;                                    // XOn
    bool mCTS = false;                                    // CTS
    bool mDTR = false;                                    // DTR
    bool mCSQ = true;                                     // CSQ
    bool mCOPS = true;                                    // COPS
    bool mRoaming = false;                                // Roaming
    QString mGDCont_PDP_ADDR;                             // GDCONT_PDP_ADDR
    QString mGDCont_D_COMP;                               // GDCONT_D_COMP
    QString mGDCont_H_Comp;                               // GDCONT_H_COMP
    bool mCFUN = false;
    bool mCBST = false;
    int32_t mModemBaud = 0;    // Modem_Baud as a number
    int32_t mGDCONT_CID = 0;   // GDCONT_CID as a number
    QString mGDial;            // GDIAL
    QString mGDCont_PDP_Type;  // GDCONT_PDP_Type
    QString mGQMin_Prece;      // the five classes of GQMIN
    QString mGQMin_Delay;
    QString mGQMin_Relia;
    QString mGQMin_Peak;
    QString mGQMin_Mean;
    QString mGQReq_Prece;  // the five classes of GQREQ
    QString mGQReq_Delay;
    QString mGQReq_Relia;
    QString mGQReq_Peak;
    QString mGQReq_Mean;
    QString mMgf = QStringLiteral("1");  // MGF
    bool mCpin = true;
    QString mGSM_Type;                              // GSM_Typ
    int32_t mModemID = 0;                           // finer device id of some catalogue rows
    std::shared_ptr<SKLDev> sklDev;                 // shared only by the Kessin copies
    QString mResetSequence = QStringLiteral("&F");  // reset command without "AT"
    int32_t edge_class = 0;
    int32_t mModemMaxHSDPASpeed = 0;  // kbit/s
    QString mStrCimiValue;            // the SIM's IMSI
    QString mStrImeiValue;            // the device's IMEI
    bool mCIMI = false;
    QString mModemPrettyName;

  protected:
    // Copies every field; the copy refers to the source's device identifier table.
    klPhone(const klPhone&) = default;
};
