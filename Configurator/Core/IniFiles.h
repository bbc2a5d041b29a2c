#pragma once
// The INI settings file "HSCSD Info.txt" in the Specific folder: its 20 lines, the
// guarded save, the reading with its effects on language, main window and custom
// settings, and the turning of the stored texts into settings.
#include "FolderItem.h"

#include <QString>
#include <functional>

namespace IniFiles {

// Saves through write_ini_core when the save switch is 1 and the start-up
// initialisation allows it.
void Write_INI();
// Whether the PIN handling (command group 2) runs, which the save rule of the start-up
// pass asks; the modem link attaches it at program start (without it: not running).
inline std::function<bool()> PinHandlingRunning;
// The file's classic path.
QString iniPath();
// Rewrites the file from the current values, unconditionally. The file holds the SIM
// PIN, so it is owner-only; the PIN is kept only while automatic PIN entry is on.
void write_ini_core();
// Reads the file once per run and applies every line (IniFilesRead.cpp, in the start-up
// library: the lines reach the custom settings of the operator model).
void Read_INI();
// The item of an existing path; otherwise the missing-file message and the program ends.
rb::FolderItem F_CheckFolderItem(const QString& path);
// Transmission mode and the three switches from the stored texts.
void Make_INIsettings();

}  // namespace IniFiles
