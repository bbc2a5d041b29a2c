#pragma once
// One GPRS quality-of-service profile in the shape of +CGQREQ / +CGQMIN: the five
// class numbers, whether it is set on the modem at all, and the command texts.
#include <QString>
#include <cstdint>

class GSM_QA_PROFILE {
  public:
    bool bUsed = true;
    int32_t PRECE = 0;
    int32_t DELAY = 0;
    int32_t RELIA = 0;
    int32_t PEAK = 0;
    int32_t MEAN = 0;
    int32_t CID = 0;
    QString strCMD;
    QString strScriptCmd;
};
