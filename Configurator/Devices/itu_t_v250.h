#pragma once
// Joins AT commands into one command line with the separator rule of ITU-T V.250.
#include <QString>

class itu_t_v250 {
  public:
    // `line` followed by `command`: directly after a basic command with a numeric
    // parameter (or a line already ending in ";"), else with a ";" between them.
    QString addCmd(const QString& line, const QString& command) const;
};
