/*
 * Rewrites error replies: OK replaces the error where the modem family or the command sent
 * tolerates a failure; otherwise M_ERROR is set and the text stays.
 */
#include "ToleratedErrors.h"

#include "Communication.h"
#include "GlobalsAndUtils.h"

namespace ProbeModem {

namespace {

namespace G = GlobalsAndUtils;
using Communication::EmpfString;

bool has(const QString& text, const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); }

}  // namespace

void Check_ERROR() {
    if (EmpfString.contains(Communication::AntwortString, Qt::CaseInsensitive) ||
        !EmpfString.toUpper().contains(Communication::ERR.toUpper()))
        return;
    if (G::Family().everyErrorCountsAsOk) {
        // The flag keeps the error on record although the reply now reads OK.
        G::M_ERROR = true;
        EmpfString = G::AOK;
    } else if (has(G::SendeString, "+CIMI") || has(G::SendeString, "ATI3") || has(G::SendeString, "CFUN") ||
               has(G::SendeString, "X1")) {
        G::M_ERROR = false;
        if (has(G::SendeString, "+CIMI")) {
            // Exchanges only the first ERROR, so the text around it stays: "123 ERROR" becomes
            // "123 OK".
            const qsizetype at = EmpfString.indexOf(QLatin1String("ERROR"), 0, Qt::CaseInsensitive);
            if (at >= 0) EmpfString.replace(at, 5, G::AOK);
        } else {
            EmpfString = G::AOK;
        }
    } else {
        G::M_ERROR = true;
    }
    G::Response = QStringLiteral("SERIALDATA");
}

}  // namespace ProbeModem
