#pragma once
// A maker's radio-technology command per TransmissionModeIndex, as a small table.
#include <QString>
#include <cstdint>
#include <initializer_list>

struct ModeCommand {
    int32_t index;
    const char* command;
};

// The command of `index`; empty text for a mode the table does not map, so that an
// unmapped mode never adds broken AT text to an init string.
inline QString commandForMode(std::initializer_list<ModeCommand> table, int32_t index) {
    for (const ModeCommand& row : table) {
        if (row.index == index) return QString::fromLatin1(row.command);
    }
    return {};
}
