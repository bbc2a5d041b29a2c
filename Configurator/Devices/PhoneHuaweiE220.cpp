/*
 * Looks the mode up in a table of whole commands and ignores the firmware text; mode 4, for
 * example, gives empty text.
 */
#include "PhoneHuaweiE220.h"

#include "ModeCommands.h"

QString PhoneHuaweiE220::getBearerCommand(const QString&, int32_t index) const {
    return commandForMode({{0, "^SYSCFG=13,1,00000200,1,2"},
                           {17, "^SYSCFG=2,2,3FFFFFFF,1,2"},
                           {18, "^SYSCFG=14,2,3FFFFFFF,1,2"},
                           {19, "^SYSCFG=13,1,3FFFFFFF,1,2"}},
                          index);
}
