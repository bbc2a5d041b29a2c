// The secrets of AT commands masked wherever modem text is shown or logged.
#include "SecretMask.h"

#include <gtest/gtest.h>

TEST(SecretMask, EverySecretArgumentIsMaskedAndNothingElse) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"AT+CPIN=\"1234\"\r", "AT+CPIN=\"****\"\r"},
        {"AT+CPIN=1234\r\r\nOK\r\n", "AT+CPIN=\"****\"\r\r\nOK\r\n"},
        {"AT+CPIN=\"87654321\",\"4711\"", "AT+CPIN=\"****\",\"****\""},
        {"at+cpin = \"1234", "at+cpin = \"****\""},  // cut off in the middle of the code
        {"AT+CLCK=\"SC\",0,\"4711\";+CLCK=\"SC\",2", "AT+CLCK=\"SC\",0,\"****\";+CLCK=\"SC\",2"},
        {"AT+CPWD=\"SC\",\"4711\",\"8642\"", "AT+CPWD=\"SC\",\"****\",\"****\""},
        {"AT+CGAUTH=1,1,\"web\",\"s3,c;ret\";+CGDCONT=1,\"IP\",\"web\"",
         "AT+CGAUTH=1,1,\"web\",\"****\";+CGDCONT=1,\"IP\",\"web\""},
        // Queries, test commands and replies carry no secret.
        {"AT+CPIN?\r\r\n+CPIN: SIM PIN\r\n", "AT+CPIN?\r\r\n+CPIN: SIM PIN\r\n"},
        {"AT+CPIN=?\r\r\nOK\r\n", "AT+CPIN=?\r\r\nOK\r\n"},
        {"+CLCK: 1\r\n", "+CLCK: 1\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecretMask::maskSecrets(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown)) << c.text;
}
