#pragma once
// The configurator's line log. Its build-time switch is off, so no log file is written.
#include <QString>

class klLoger {
  public:
    // With the switch off: no effect.
    void writeToLog(const QString& text);
    void setLogFileName(const QString& name) { mLogfielename = name; }
    // Deletes the log file of that name (empty: "Tessaline.log") in the Specific folder.
    void clearLogfile();

    QString mLogfielename;
};
