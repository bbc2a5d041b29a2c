// The context definition and the quality-of-service commands in modem-script form.
#include "DialupNetworkGPRS.h"

#include "AccessPointName.h"
#include "GSMNetworks.h"
#include "GSM_QA_PROFILE.h"
#include "GlobalDBProperties.h"
#include "GlobalsAndUtils.h"
#include "Text.h"

namespace DialupNetwork {

namespace G = GlobalsAndUtils;

namespace {

const QString kCappedOperator = QStringLiteral("26202");

// "AT" becomes write "AT\13": the carriage return stays in its escaped script form inside the
// quotes.
QString writeLine(const QString& command) { return QStringLiteral("write ") + G::QM + command + G::SCR + G::QM; }

void cap(int32_t& value, int32_t limit) { value = value >= limit ? limit : value; }

QString classes(const GSM_QA_PROFILE& q) {
    return QStringList{QString::number(q.CID),   QString::number(q.PRECE), QString::number(q.DELAY),
                       QString::number(q.RELIA), QString::number(q.PEAK),  QString::number(q.MEAN)}
        .join(G::K);
}

}  // namespace

// Changes the shared records in place: a requested peak of 9 becomes 7 and a mean of 18 becomes
// 10, while any minimum class above 0 drops to 0. Values below a limit stay as they are.
void F_GQ() {
    GSM_QA_PROFILE& min = *G::GQMIN;
    GSM_QA_PROFILE& req = *G::GQREQ;
    for (int32_t* value : {&min.PRECE, &min.DELAY, &min.RELIA, &min.PEAK, &min.MEAN}) cap(*value, 0);
    cap(req.PRECE, 3);
    cap(req.DELAY, 4);
    cap(req.RELIA, 3);
    cap(req.PEAK, 7);
    cap(req.MEAN, 10);
}

bool Make_GPRSsettings() {
    if (!G::GDCONT_APN.isEmpty() && !isAccessPointName(G::GDCONT_APN.toStdString())) return false;
    // The context id the catalogue leaves empty is the first context, as for custom settings.
    QString cid = G::VPN && GlobalDBProperties::customSettingsActive ? G::VPN_CID : G::GDCONT_CID;
    if (cid.isEmpty()) cid = QStringLiteral("1");
    GSM_QA_PROFILE& min = *G::GQMIN;
    GSM_QA_PROFILE& req = *G::GQREQ;
    // Both records take the context id before any command text is built, since classes() puts CID
    // first, as in 1,3,4,3,7,10.
    min.CID = rb::ValInt(cid);
    req.CID = min.CID;

    const bool capped = GSMNetworks::GetOPS_ID() == kCappedOperator;
    if (capped) F_GQ();

    QString gdcont = QStringLiteral("write ") + G::QM + QStringLiteral("AT+CGDCONT=") + cid + G::K + G::SQM +
                     G::GDCONT_PDP_Type + G::SQM;
    // An empty name skips F_SPK, which would drop the quoted empty text and move the address into
    // the name's place.
    gdcont += G::GDCONT_APN.isEmpty() ? G::K + G::SQM + G::SQM : F_SPK(G::K + G::SQM + G::GDCONT_APN + G::SQM);
    gdcont += F_SPK(G::K + G::SQM + G::GDCONT_PDP_ADDR + G::SQM);
    gdcont += F_SPK(G::K + G::GDCONT_D_COMP);
    gdcont += F_SPK(G::K + G::GDCONT_H_COMP);
    gdcont += G::SCR + G::QM;
    G::GDCONT = gdcont;

    if (req.bUsed && capped) req.strCMD = QStringLiteral("+CGQREQ=") + classes(req);

    if (G::Family().qosInInitCommand) {
        // A text already present, such as the one with all classes set above, is kept; only an
        // empty one gets the short form with the context id alone.
        if (req.strCMD.isEmpty()) req.strCMD = QStringLiteral("+CGQREQ=") + QString::number(req.CID);
        min.strCMD = QStringLiteral("+CGQMIN=") + QString::number(min.CID);
        G::AT_QOS = min.strCMD + G::SK + req.strCMD;
        G::AT_ADD_GPRS = F_Match(121, G::SOK, 1, 23, G::GDCONT, 60);
        return true;
    }
    // An unused record still sends a plain AT, because its block in the chain waits for an OK
    // before it moves on.
    req.strScriptCmd = writeLine(!req.bUsed             ? QStringLiteral("AT")
                                 : req.strCMD.isEmpty() ? QStringLiteral("AT+CGQREQ=") + QString::number(req.CID)
                                                        : QStringLiteral("AT") + req.strCMD);
    min.strScriptCmd =
        writeLine(min.bUsed ? QStringLiteral("AT+CGQMIN=") + QString::number(min.CID) : QStringLiteral("AT"));
    // The blocks are chained by label: 121 goes to 122, 122 to 123 and 123 to 23 once OK arrives,
    // so a changed label must be changed in the block before it too.
    G::AT_ADD_GPRS = F_Match(121, G::SOK, 1, 122, G::GDCONT, 60) + F_Match(122, G::SOK, 1, 123, min.strScriptCmd, 30) +
                     F_Match(123, G::SOK, 1, 23, req.strScriptCmd, 30);
    return true;
}

}  // namespace DialupNetwork
