// The dial-up module's constants, folders and identity queries.
#include "DialupNetwork.h"

#include "Communication.h"
#include "FolderItem.h"
#include "GlobalsAndUtils.h"

namespace DialupNetwork {

namespace G = GlobalsAndUtils;

void Make_Shortcuts() {
    const QString backslash = QStringLiteral("\\");
    // CR comes first because AERR, AOK and AT_CR are put together from it.
    G::CR = QStringLiteral("\r");
    G::AERR = QStringLiteral("ERROR") + G::CR;
    G::AOK = QStringLiteral("OK") + G::CR;
    G::BSL = backslash;
    G::DP = QStringLiteral(":");
    Communication::ERR = QStringLiteral("ERROR");
    G::GMI = QStringLiteral("+CGMI");
    G::GMM = QStringLiteral("+CGMM");
    G::GMR = QStringLiteral("+CGMR");
    G::GSN = QStringLiteral("+CGSN");
    G::K = QStringLiteral(",");
    G::KL = QStringLiteral("[");
    G::KR = QStringLiteral("]");
    G::LF = QStringLiteral("\n");
    G::OK = QStringLiteral("OK");
    G::PKT = QStringLiteral(" * ");
    G::QM = QStringLiteral("\"");
    // The script escapes are a backslash and the decimal character code: 92 is the backslash, 13
    // CR, 34 the quotation mark and 94 the caret.
    G::SBS = backslash + QStringLiteral("92");
    G::SCR = backslash + QStringLiteral("13");
    G::SK = QStringLiteral(";");
    // Gives the quoted script text "OK\13\10", with the line end as escapes and not as real
    // control characters.
    G::SOK = G::QM + QStringLiteral("OK") + backslash + QStringLiteral("13") + backslash + QStringLiteral("10") + G::QM;
    G::SP = QStringLiteral(" ");
    G::SQM = backslash + QStringLiteral("34");
    SDachM = backslash + QStringLiteral("94");
    G::AT_CR = G::CR;
}

void Make_Ordner_MacOS_System_Extensions() {
    // Takes the colon from G::DP, so Make_Shortcuts has to run before this.
    G::Ordner_MacOS_System_Extensions = rb::ClassicPath::RootVolumeName() + G::DP + QStringLiteral("Library:");
}

void Make_Ordner_MacOS_Modem_Scripts() {
    G::Ordner_MacOS_Modem_Scripts = G::Ordner_MacOS_System_Extensions + QStringLiteral("Modem Scripts:");
}

void Make_xDMA() {
    // Overwrites what Make_Shortcuts has set; calling that again brings the "+C" forms back.
    G::GMI = QStringLiteral("+GMI");
    G::GMM = QStringLiteral("+GMM");
    G::GMR = QStringLiteral("+GMR");
    G::GSN = QStringLiteral("+GSN");
}

// Only the caret escape belongs to this module; the constants in GlobalsAndUtils keep their
// values.
void reset() { SDachM.clear(); }

}  // namespace DialupNetwork
