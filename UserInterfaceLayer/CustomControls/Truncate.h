#pragma once
// Lengths in points become whole unsigned numbers as the drawing code counts them: the fraction
// dropped, a negative length taken as 0, a length beyond the range as its top.
#include <QtGlobal>
#include <limits>

inline quint32 truncatePoints(double length) {
    if (!(length > 0)) return 0;
    if (length >= double(std::numeric_limits<quint32>::max())) return std::numeric_limits<quint32>::max();
    return quint32(length);
}
