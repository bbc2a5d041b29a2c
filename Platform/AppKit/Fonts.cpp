/*
 * Derives each font from the application's current font at the time of the call.
 */
#include "Fonts.h"

#include <QApplication>

namespace appkit {

QFont systemFont(ControlSize size) {
    QFont font = QApplication::font();
    // 13 points become 11. A font sized in pixels reports -1 and keeps its size, as does one of 2
    // points or less.
    if (size == ControlSize::Small && font.pointSizeF() > 2) font.setPointSizeF(font.pointSizeF() - 2);
    return font;
}

QFont boldSystemFont(ControlSize size) {
    QFont font = systemFont(size);
    font.setBold(true);
    return font;
}

}  // namespace appkit
