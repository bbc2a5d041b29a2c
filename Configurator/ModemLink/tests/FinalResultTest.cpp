// Where a modem's reply ends: the final result codes as real modems send them, and the
// texts that only look like one.
#include "FinalResult.h"

#include <gtest/gtest.h>

namespace {

using FinalResult::Kind;

TEST(FinalResult, RepliesAndTheirEnd) {
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {
        {"AT+cops=0\r\r\nOK\r\n", Kind::Ok},
        {"\r\n+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",2),,(0-4),(0-2)\r\n\r\nOK\r\n", Kind::Ok},
        {"ok\r", Kind::Ok},
        {"\r\nERROR\r\n", Kind::Error},
        {"\r\n+CME ERROR: 30\r\n", Kind::Error},
        {"\r\n+cme error: SIM not inserted\r\n", Kind::Error},
        {"\r\n+CMS ERROR: 500\r\n", Kind::Error},
        {"\r\nCOMMAND NOT SUPPORT\r\n", Kind::Error},
        {"\r\nNO CARRIER\r\n", Kind::Error},
        // The first final result code ends the reply; what follows is the next one's.
        {"\r\nERROR\r\n\r\nOK\r\n", Kind::Error},
        // Not ended yet: a line without its line end, an echo, answer lines only.
        {"\r\nOK", Kind::None},
        {"\r\n+CME ERROR", Kind::None},
        {"AT+COPS=1,2,\"26201\";+cops?\r", Kind::None},
        {"\r\n+COPS: 1,0,\"OK Mobile\"\r\n", Kind::None},
        {"\r\n^RSSI:15\r\n", Kind::None},
        {"\r\nBOOK\r\nERRORS\r\n", Kind::None},
        {"", Kind::None},
    };
    for (const auto& c : cases) EXPECT_EQ(FinalResult::of(QString::fromLatin1(c.text)), c.kind) << c.text;
}

}  // namespace
