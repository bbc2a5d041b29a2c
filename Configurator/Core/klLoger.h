#pragma once
// The configurator's line log: one time-stamped line per entry, each enciphered on its own with
// the log key and appended to the log file. Its build-time switch is off as built, so no log file
// is written; with it on, a PIN, PUK or password in an entry is masked before it is written.
#include <QString>

class klLoger {
  public:
    // The build's log switch (the CMake option SKL_CONFIGURATOR_LINE_LOG).
    static const bool kSwitchedOn;

    // With the switch off: no effect. With it on: appends the entry's record to the log file in
    // the Specific folder, made readable by its owner only; a file that cannot be opened fails
    // with the nil-object error.
    void writeToLog(const QString& text);
    void setLogFileName(const QString& name) { mLogfielename = name; }
    // Deletes the log file of that name (empty: "Tessaline.log") in the Specific folder.
    void clearLogfile();

    QString mLogfielename;
};
