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
        EXPECT_EQ(
            DefinedDynamicSymbols(attranslators::TranslatorBundle::CodePath(SKL_AT_TRANSLATORS_BUILD_DIR, bundle)),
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

// The command numbers shared with the caller, written out: a request of another number is
// another command's (status 16), so a number changed on our side fails here.
struct CommandNumber {
    const char* command;
    int32_t id;
};
// clang-format off
const std::vector<CommandNumber> kCommandNumbers{
    {"ETSI_SIGNAL_STRENGTH", 1}, {"ETSI_PIN_REQUEST", 3}, {"ETSI_SET_PIN", 4}, {"ETSI_REQ_MANUFACTURE_ID", 6},
    {"ETSI_REQ_MODEL_ID", 7}, {"ETSI_REQ_REVISION_ID", 8}, {"ETSI_REQ_PRODUCT_SERIAL_NUM_ID", 9},
    {"ETSI_REQ_INT_MOBILE_SUBSC_ID", 12}, {"ETSI_SET_BEARER_SERVICE_TYPE", 20}, {"ETSI_GET_BEARER_SERVICE_TYPE", 21},
    {"ETSI_SET_HSCSD_NONTRANS_CALL_CONF", 36}, {"ETSI_GET_HSCSD_NONTRANS_CALL_CONF", 37},
    {"ETSI_SET_NETWORK_REG", 56}, {"ETSI_GET_NETWORK_REG", 57}, {"ETSI_SET_PLMN_SELECTION", 59},
    {"ETSI_GET_PLMN_SELECTION", 60}, {"ETSI_SET_FACILITY_LOCK", 62}, {"ETSI_SET_UNSTRUCT_SUPP_SERV_DATA", 85},
    {"ETSI_SET_PHONE_FUNCTION", 109}, {"ETSI_GET_PHONE_FUNCTION", 110}, {"ETSI_GET_INDICATOR_CTRL", 123},
    {"ETSI_GET_EX_INDICATOR_CTRL", 124}, {"ETSI_RESTRICT_SIM_ACCESS", 141}, {"ETSI_GET_3G_oSERV_PROF_NEGO", 183},
    {"ETSI_GET_SUBSCR_NUMBER", 211}, {"ETSI_CHANGE_PASSWORD", 213}, {"ETSI_SET_REP_MOB_TERM_ERROR", 304},
    {"ETSI_GET_REP_MOB_TERM_ERROR", 305},
    {"ITU_REQ_MANUFACTURER_ID", 224}, {"ITU_REQ_MODEL_ID", 225}, {"ITU_REQ_PRODUCT_SERIAL_NUM_ID", 227},
    {"ITU_SET_LOCAL_FLOW_CTRL", 248}, {"ITU_GET_LOCAL_FLOW_CTRL", 249},
    {"VT_ITU_BASIC", 5}, {"VT_PLAIN_RAW", 307},
    {"NOVATEL_SET_PREF_ACT", 286}, {"NOVATEL_GET_PREF_CUR_ACT", 287}, {"HUAWEI_SET_SYS_CONF_REF_SET", 314},
    {"HUAWEI_GET_SYS_CONF_REF_SET", 315}, {"ZTE_SET_NET_SEL_MOD", 316}, {"ZTE_GET_NET_SEL_MOD", 318},
    {"QUALCOM_SET_PDP_PASSWORD", 337}, {"KS_GET_NETWORK_CAPABILITY", 349}, {"KS_GET_E2GPSCTL", 350},
    {"KS_SET_E2GPSCTL", 351},
};
// clang-format on

// Every bundle that exports a numbered command's o-function takes a request of its number and
// turns away one of any other. The operator scan answers every request alike; its number
// shows in its reply record.
TEST(BundleExports, EachCommandAnswersToItsNumber) {
    for (const auto& [command, id] : kCommandNumbers) {
        int exporters = 0;
        for (const std::string& bundle : AllBundles()) {
            const auto list = ExportList(bundle);
            if (std::find(list.begin(), list.end(), std::string("o") + command) == list.end()) continue;
            ++exporters;
            SCOPED_TRACE(bundle + " " + command);
            EXPECT_NE(Out(bundle, command, Request(id)).status, VTATStatusWrongCommand);
            for (const int32_t other : {id - 1, id + 1}) {
                const Text refused = Out(bundle, command, Request(other));
                EXPECT_EQ(refused.status, VTATStatusWrongCommand) << other;
                EXPECT_FALSE(refused.given) << other;
            }
        }
        EXPECT_GE(exporters, 1) << command;
    }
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
