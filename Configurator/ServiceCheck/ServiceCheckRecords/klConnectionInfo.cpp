/*
 * Converts one SIM's record to and from a text of fields ended by ";", and derives the operator id
 * from its operator answer.
 */
#include "klConnectionInfo.h"

#include "CopsListParser.h"
#include "Text.h"

namespace {
const QString kSeparator = QStringLiteral(";");
}  // namespace

void klConnectionInfo::init(const QString& text) {
    const QString imsi = rb::NthField(text, kSeparator, 1);
    const QString cops = rb::NthField(text, kSeparator, 2);
    const QString registration = rb::NthField(text, kSeparator, 3);
    if (!imsi.isEmpty()) SimCardIMI = imsi;
    if (!cops.isEmpty()) Cops = cops;
    // Runs even when the text has no operator field, so opsid then follows the Cops kept from
    // before.
    retrieveOpsIDFromCops();
    if (!registration.isEmpty()) creg = registration;
}

QString klConnectionInfo::toString() const { return SimCardIMI + kSeparator + Cops + kSeparator + creg + kSeparator; }

void klConnectionInfo::retrieveOpsIDFromCops() {
    // Must come before the length test: a quoted "26201" has 7 characters.
    Cops.remove(QLatin1Char('"'));
    if (rb::InStr(Cops, QStringLiteral("cops")) > 0) {
        // The third comma field: +COPS: 0,2,26201 gives 26201, and +COPS: 0 gives an empty id.
        opsid = rb::NthField(Cops, QStringLiteral(","), 3);
    } else if ((Cops.size() == 5 || Cops.size() == 6) && rb::Val(Cops) > 0) {
        opsid = Cops;
    } else {
        opsid.clear();
    }
}

bool klConnectionInfo::IsInRoaming() const { return CopsListParser::registrationState(creg) == 5; }
