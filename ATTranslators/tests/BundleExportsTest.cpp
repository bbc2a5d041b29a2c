// What the bundles export, that each keeps its own helpers, and the helpers themselves.
#include "Bundles.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace {

using namespace attranslatorstest;

std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> nm(::popen(("nm -D --defined-only '" + path + "'").c_str(), "r"), ::pclose);
    std::vector<std::string> symbols;
    if (!nm) return symbols;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), line.size(), nm.get())) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        symbols.push_back(text.substr(text.rfind(' ') + 1));
    }
    std::sort(symbols.begin(), symbols.end());
    return symbols;
}

TEST(BundleExports, EachBundleExportsExactlyItsList) {
    for (const std::string& bundle : AllBundles()) {
        SCOPED_TRACE(bundle);
        std::vector<std::string> expected = ExportList(bundle);
        std::sort(expected.begin(), expected.end());
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(DefinedDynamicSymbols(attranslators::TranslatorBundle::CodePath(SKL_AT_TRANSLATORS_BUILD_DIR, bundle)),
                  expected);
    }
}

// Both bundles define the phone-function pair; each answers with its own.
TEST(BundleExports, EtsiAndNovatelKeepTheirOwnPhoneFunction) {
    EXPECT_EQ(Out("at_etsi", "ETSI_GET_PHONE_FUNCTION", Request(ETSI_GET_PHONE_FUNCTION)).text, "AT+CFUN?\r");
    EXPECT_EQ(Out("at_novatel", "ETSI_GET_PHONE_FUNCTION", Request(ETSI_GET_PHONE_FUNCTION)).text, "AT\r");
    int32_t status = 0;
    // Novatel's reply is "OK" to a plain "AT"; the ETSI reader wants "+CFUN:".
    EXPECT_NE(In("at_novatel", "ETSI_GET_PHONE_FUNCTION", "AT\r\r\nOK\r\n", status), nullptr);
    EXPECT_EQ(In("at_etsi", "ETSI_GET_PHONE_FUNCTION", "AT\r\r\nOK\r\n", status), nullptr);
}

using Basic = char* (*)(const VTATITUCtrl*);
using Match = int (*)(const char*, const char*);
using CopyUnquoted = char* (*)(char*, const char*);

std::string BasicText(const std::string& bundle, uint32_t mask, std::initializer_list<std::pair<int, int32_t>> values) {
    VTATITUCtrl control{};
    control.mask = mask;
    for (const auto& [index, value] : values) control.values[index] = value;
    char* text = reinterpret_cast<Basic>(Bundle(bundle).Symbol("GenericITUCtrl2String"))(&control);
    std::string result = text ? text : "(none)";
    std::free(text);
    return result;
}

TEST(Helpers, BasicSettingsLine) {
    for (const std::string& bundle : AllBundles()) {
        SCOPED_TRACE(bundle);
        EXPECT_EQ(BasicText(bundle, 0x1, {}), "ATZ0\n\r");
        EXPECT_EQ(BasicText(bundle, 0x41, {}), "ATZ0E0\n\r");
        EXPECT_EQ(BasicText(bundle, 0x400, {{10, 7}}), "AT\n\r");
        EXPECT_EQ(BasicText(bundle, 0, {}), "AT\n\r");
    }
    // Record order with the mask bits that skip 10, 15 and 17.
    EXPECT_EQ(BasicText("at_etsi", 0xFFFFFFFF, {{0, 1}, {3, 13}, {6, -1}, {10, 2}, {12, 50}, {14, 0}, {20, 2}}),
              "ATZ1&F0I0S3=13S4=0S5=0E-1Q0V0X0&C2&D0S=50O0S0=0S6=0S7=0S8=0S10=0L0M2\n\r");
}

TEST(Helpers, MatchUsesEachBundlesOwnCopy) {
    for (const std::string& bundle : AllBundles()) {
        SCOPED_TRACE(bundle);
        const auto match = reinterpret_cast<Match>(Bundle(bundle).Symbol("match"));
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match("+CSQ: 31,99", "^\\+CSQ: [0-9]+,[0-9]+$"), 1);
        EXPECT_EQ(match("+csq: 31,99", "CSQ"), 0);
        EXPECT_EQ(match("anything", "(unclosed"), 0);
        EXPECT_EQ(match("OK", "OK|ERROR"), 1);
    }
    EXPECT_NE(Bundle("at_etsi").Symbol("match"), Bundle("at_zte").Symbol("match"));
    EXPECT_NE(Bundle("at_etsi").Symbol("GenericITUCtrl2String"), Bundle("at_novatel").Symbol("GenericITUCtrl2String"));
}

TEST(Helpers, QuotesCopiedOff) {
    for (const char* bundle : {"at_etsi", "at_ks", "at_qualcomm"}) {
        SCOPED_TRACE(bundle);
        const auto copy = reinterpret_cast<CopyUnquoted>(Bundle(bundle).Symbol("strcpyQu"));
        ASSERT_NE(copy, nullptr);
        const std::vector<std::pair<std::string, std::string>> cases{
            {"\"", "\""}, {"\"\"", ""}, {"\"1E4\"", "1E4"}, {"plain", "plain"}, {"\"open", "\"open"}, {"", ""}};
        for (const auto& [source, expected] : cases) {
            std::vector<char> destination(source.size() + 1, 'x');
            copy(destination.data(), source.c_str());
            EXPECT_STREQ(destination.data(), expected.c_str()) << source;
        }
    }
    EXPECT_EQ(Bundle("at_itu").Symbol("strcpyQu"), nullptr);
}

}  // namespace
