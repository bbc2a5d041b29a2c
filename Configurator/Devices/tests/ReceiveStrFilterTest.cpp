/*
 * Checks the filter run over received modem text. The base class must return every text unchanged,
 * while the Kessin variant cuts out at most one *EMWI and one +PACSP indication, in upper or lower
 * case, and leaves the line breaks around them.
 */
#include "ReceiveStrFilterKessin.h"

#include <gtest/gtest.h>

TEST(ReceiveStrFilter, BaseKeepsEveryText) {
    const ReceiveStrFilter filter;
    for (const char* text : {"", "\r\n*EMWI: 1,1\r\n+PACSP0\r\nOK\r\n", "garbage \x01\x7f"})
        EXPECT_EQ(filter.filterGarbage(QLatin1String(text)), QLatin1String(text));
}

TEST(ReceiveStrFilter, KessinRemovesTheFirstIndications) {
    struct Case {
        const char* received;
        const char* kept;
    };
    // Only complete indications match: *EMWI: 12,1 has one digit too many and +PACSP lacks its
    // digit, so both stay.
    const Case cases[] = {
        {"\r\n+CSQ: 15,99\r\n\r\nOK\r\n", "\r\n+CSQ: 15,99\r\n\r\nOK\r\n"},
        {"\r\n*EMWI: 1,1\r\n\r\n+PACSP0\r\n\r\n+CSQ: 15,99\r\n\r\nOK\r\n",
         "\r\n\r\n\r\n\r\n\r\n+CSQ: 15,99\r\n\r\nOK\r\n"},
        {"\r\n*emwi: 0,1\r\n+pacsp1\r\nOK\r\n", "\r\n\r\n\r\nOK\r\n"},
        {"*EMWI: 1,1\r\n*EMWI: 2,0\r\nOK", "\r\n*EMWI: 2,0\r\nOK"},
        {"+PACSP0+PACSP1 OK", "+PACSP1 OK"},
        {"\r\n*EMWI: 12,1\r\nOK\r\n", "\r\n*EMWI: 12,1\r\nOK\r\n"},
        {"\r\n+PACSP\r\nOK\r\n", "\r\n+PACSP\r\nOK\r\n"},
        // The network indication is looked for in what the first removal left.
        {"+PAC*EMWI: 1,1SP3 OK", " OK"},
        {"", ""},
    };
    const ReceiveStrFilterKessin kessin;
    // Calling through the base reference also proves that filterGarbage is dispatched to the
    // derived class.
    const ReceiveStrFilter& filter = kessin;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(filter.filterGarbage(QLatin1String(c.received)), QLatin1String(c.kept));
    }
}
