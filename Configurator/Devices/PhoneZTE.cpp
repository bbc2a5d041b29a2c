#include "PhoneZTE.h"

#include "ModeCommands.h"

QString PhoneZTE::getATI3plusCGSNCommand() const { return QStringLiteral("AT+CGSN"); }

QString PhoneZTE::getBearerCommand(int32_t index) const {
    // The devices have no circuit-switched mode; mode 0 gets no command rather than
    // text the modem would reject with the whole init line.
    return commandForMode({{17, "+ZSNT=0,0,2"}, {18, "+ZSNT=2,0,0"}, {19, "+ZSNT=1,0,0"}}, index);
}
