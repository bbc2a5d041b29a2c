/*
 * Looks the mode up in a table of whole commands and ignores the firmware text; modes 0 and 19
 * differ in the second value alone.
 */
#include "PhoneHuaweiE270.h"

#include "ModeCommands.h"

QString PhoneHuaweiE270::getBearerCommand(const QString&, int32_t index) const {
    return commandForMode({{0, "^SYSCFG=13,1,4f80380,1,2"},
                           {17, "^SYSCFG=2,2,4f80380,1,2"},
                           {18, "^SYSCFG=14,2,4f80380,1,2"},
                           {19, "^SYSCFG=13,2,4f80380,1,2"}},
                          index);
}
