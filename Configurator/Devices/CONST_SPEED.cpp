/*
 * Both directions work on unsigned values, so that bit 31, the sign bit of the mask, is shifted
 * and tested like the others.
 */
#include "CONST_SPEED.h"

#include "Text.h"

namespace CONST_SPEED {

QString ConvertToList(int32_t mask) {
    const auto bits = static_cast<uint32_t>(mask);
    QString list;
    for (int n = 0; n < 32; ++n) {
        if (bits & (uint32_t{1} << n)) list += QString::number(n) + QLatin1Char(';');
    }
    return list;
}

int32_t ConvertFromList(const QString& list) {
    uint32_t bits = 0;
    for (const QString& field : list.split(QLatin1Char(';'))) {
        // The last ";" leaves an empty field that ends the loop; "3;;5;" therefore gives bit 3
        // alone, the mask 8.
        if (field.isEmpty()) break;
        const qint32 n = rb::ValInt(field);
        if (n >= 0 && n < 32) bits |= uint32_t{1} << n;
    }
    return static_cast<int32_t>(bits);
}

}  // namespace CONST_SPEED
