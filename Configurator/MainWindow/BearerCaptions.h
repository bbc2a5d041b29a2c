#pragma once
// GlobalsAndUtils bearer and speed captions: the main window's speed buttons follow the
// identified device.
#include <QString>

namespace GlobalsAndUtils {

// Bearer and speed captions of the current device.
QString build_protocol_string(const QString& timeslot);
QString GUI_SetEdgeSpeed_new();
QString GUI_SetEdgeSpeed(const QString& prefix, const QString& suffix);
// Relabels the main window's speed buttons and marks the saved mode.
void Config_Fenster();
void Config_Uebertragungsart();

}  // namespace GlobalsAndUtils
