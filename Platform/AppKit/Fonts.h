#pragma once
// The system font at the toolkit's control sizes: regular is the application's font, small two
// points below it.
#include <QFont>

namespace appkit {

enum class ControlSize { Regular, Small };

QFont systemFont(ControlSize size);
QFont boldSystemFont(ControlSize size);

}  // namespace appkit
