/*
 * Builds the identity query and parses its reply into the shared BRAND, MODEL and FIRMWARE.
 */
#include "PhoneMotorola.h"

#include "GlobalsAndUtils.h"

QString PhoneMotorola::getGMR_GMI_GMM() const {
    using namespace GlobalsAndUtils;
    return QStringLiteral("ATI2") + GMI + SK + GMM + AT_CR;
}

void PhoneMotorola::extractGMR_GMI_GMM(const QString& reply) {
    using namespace GlobalsAndUtils;
    if (reply.contains(QLatin1String("MOTOROLA"), Qt::CaseInsensitive)) {
        klPhone::extractGMR_GMI_GMM(reply);
        // Set after the base parse, so that this value is the one that remains.
        BRAND = QStringLiteral("MOTOROLA");
    }
    // Tested for every reply, with or without the maker's name.
    if (MODEL.contains(QLatin1String("z8"), Qt::CaseInsensitive) ||
        MODEL.contains(QLatin1String("V8"), Qt::CaseInsensitive))
        FIRMWARE.clear();
}
