// The o-functions' texts, byte for byte, and the requests they refuse.
#include "Bundles.h"

#include <cstring>
#include <functional>

namespace {

using namespace attranslatorstest;

template <size_t N>
void Set(char (&field)[N], const std::string& text) {
    ASSERT_LT(text.size(), N);
    std::memcpy(field, text.c_str(), text.size() + 1);
}

struct TextCase {
    const char* name;
    const char* bundle;
    const char* command;
    // Builds the request (its data lives in the case's storage).
    std::function<VTATMessage(std::vector<char>&)> request;
    const char* text;  // none: refused
    int32_t status;
};

template <class Record>
std::function<VTATMessage(std::vector<char>&)> With(int32_t id, std::function<void(Record&)> fill) {
    return [id, fill](std::vector<char>& storage) {
        storage.assign(sizeof(Record), '\0');
        auto* record = reinterpret_cast<Record*>(storage.data());
        fill(*record);
        return Request(id, *record);
    };
}
std::function<VTATMessage(std::vector<char>&)> Plain(int32_t id) {
    return [id](std::vector<char>&) { return Request(id); };
}

VTATSetPlmnSelection Plmn(int32_t mode, int32_t format, const char* oper, int32_t act, uint32_t flags) {
    VTATSetPlmnSelection s{};
    s.selection.mode = mode;
    s.selection.format = format;
    std::strcpy(s.selection.oper, oper);
    s.selection.accessTechnology = act;
    s.flags = flags;
    return s;
}

const std::vector<TextCase>& Cases() {
    static const std::vector<TextCase> cases{
        {"csq", "at_etsi", "ETSI_SIGNAL_STRENGTH", Plain(ETSI_SIGNAL_STRENGTH), "AT+CSQ\r", 2},
        {"cpin_query", "at_etsi", "ETSI_PIN_REQUEST", Plain(ETSI_PIN_REQUEST), "AT+CPIN?\r", 2},
        {"cpin", "at_etsi", "ETSI_SET_PIN", With<VTATSetPin>(ETSI_SET_PIN, [](auto& r) { Set(r.pin, "1234"); }),
         "AT+CPIN=\"1234\"\r", 2},
        {"cpin_puk", "at_etsi", "ETSI_SET_PIN",
         With<VTATSetPin>(ETSI_SET_PIN, [](auto& r) { Set(r.pin, "12345678"); Set(r.newPin, "4321"); }),
         "AT+CPIN=\"12345678\",\"4321\"\r", 2},
        {"cpin_quote", "at_etsi", "ETSI_SET_PIN",
         With<VTATSetPin>(ETSI_SET_PIN, [](auto& r) { Set(r.pin, "12\"4"); }), nullptr, 8},
        {"cpin_injected", "at_etsi", "ETSI_SET_PIN",
         With<VTATSetPin>(ETSI_SET_PIN, [](auto& r) { Set(r.pin, "1234\";+CLCK=\"SC\",0,\"1234"); }), nullptr, 8},
        {"cpin_short", "at_etsi", "ETSI_SET_PIN", With<VTATSetPin>(ETSI_SET_PIN, [](auto& r) { Set(r.pin, "123"); }),
         nullptr, 8},
        {"cpin_new_letters", "at_etsi", "ETSI_SET_PIN",
         With<VTATSetPin>(ETSI_SET_PIN, [](auto& r) { Set(r.pin, "12345678"); Set(r.newPin, "12a4"); }), nullptr, 8},
        {"cpin_unterminated", "at_etsi", "ETSI_SET_PIN",
         With<VTATSetPin>(ETSI_SET_PIN, [](auto& r) { std::memset(r.pin, '1', sizeof r.pin); }), nullptr, 8},
        {"cpin_no_data", "at_etsi", "ETSI_SET_PIN", Plain(ETSI_SET_PIN), nullptr, 8},
        {"creg_default", "at_etsi", "ETSI_SET_NETWORK_REG", Plain(ETSI_SET_NETWORK_REG), "AT+CREG=1\r", 2},
        {"creg_given", "at_etsi", "ETSI_SET_NETWORK_REG",
         With<VTATSetting>(ETSI_SET_NETWORK_REG, [](auto& r) { r.value = 2; }), "AT+CREG=2\r", 2},
        {"creg_out_of_range", "at_etsi", "ETSI_SET_NETWORK_REG",
         With<VTATSetting>(ETSI_SET_NETWORK_REG, [](auto& r) { r.value = 7; }), nullptr, 8},
        {"creg_query", "at_etsi", "ETSI_GET_NETWORK_REG", Plain(ETSI_GET_NETWORK_REG), "AT+CREG?\r", 2},
        {"cfun_rst", "at_etsi", "ETSI_SET_PHONE_FUNCTION",
         With<VTATSetPhoneFunction>(ETSI_SET_PHONE_FUNCTION, [](auto& r) { r = {1, 1, 0x2}; }), "AT+CFUN=1,1\r", 2},
        {"cfun", "at_etsi", "ETSI_SET_PHONE_FUNCTION",
         With<VTATSetPhoneFunction>(ETSI_SET_PHONE_FUNCTION, [](auto& r) { r = {4, 1, 0x1}; }), "AT+CFUN=4\r", 2},
        {"cfun_query", "at_etsi", "ETSI_GET_PHONE_FUNCTION", Plain(ETSI_GET_PHONE_FUNCTION), "AT+CFUN?\r", 2},
        {"cops_no_flags", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(1, 2, "26201", 2, 0); }), "AT\r", 1},
        {"cops_mode", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(0, 2, "", 0, 0x1); }),
         "AT+COPS=0\r", 2},
        {"cops_format", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(3, 2, "", 0, 0x3); }),
         "AT+COPS=3,2\r", 2},
        {"cops_numeric", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(1, 2, "26201", 0, 0x7); }),
         "AT+COPS=1,2,\"26201\"\r", 2},
        {"cops_act", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(1, 2, "310410", 2, 0xF); }),
         "AT+COPS=1,2,\"310410\",2\r", 2},
        {"cops_name", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(1, 0, "T-Mobile D", 0, 0x7); }),
         "AT+COPS=1,0,\"T-Mobile D\"\r", 2},
        {"cops_numeric_letters", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(1, 2, "2620A", 0, 0x7); }),
         nullptr, 8},
        {"cops_name_injected", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION, [](auto& r) { r = Plmn(1, 0, "X\"\r\nAT+CFUN=0", 0, 0x7); }),
         nullptr, 8},
        {"cops_long_name", "at_etsi", "ETSI_SET_PLMN_SELECTION",
         With<VTATSetPlmnSelection>(ETSI_SET_PLMN_SELECTION,
                                    [](auto& r) { r = Plmn(1, 0, "", 0, 0x7); std::memset(r.selection.oper, 'A', 255); }),
         nullptr, 8},
        {"cops_query", "at_etsi", "ETSI_GET_PLMN_SELECTION", Plain(ETSI_GET_PLMN_SELECTION), "AT+COPS?\r", 2},
        {"cops_scan", "at_etsi", "ETSI_GET_EX_PLMN_SELECTION", Plain(ETSI_GET_EX_PLMN_SELECTION), "at+cops=?\r", 2},
        {"cops_scan_any_request", "at_etsi", "ETSI_GET_EX_PLMN_SELECTION",
         [](std::vector<char>&) { return VTATMessage{VTATMessageKindReply, 0, 0, nullptr}; }, "at+cops=?\r", 2},
        {"cmee", "at_etsi", "ETSI_SET_REP_MOB_TERM_ERROR", Plain(ETSI_SET_REP_MOB_TERM_ERROR), "AT+CMEE=1\r", 2},
        {"cmee_given", "at_etsi", "ETSI_SET_REP_MOB_TERM_ERROR",
         With<VTATSetting>(ETSI_SET_REP_MOB_TERM_ERROR, [](auto& r) { r.value = 2; }), "AT+CMEE=2\r", 2},
        {"cmee_query", "at_etsi", "ETSI_GET_REP_MOB_TERM_ERROR", Plain(ETSI_GET_REP_MOB_TERM_ERROR), "AT+CMEE?\r", 2},
        {"cbst_three", "at_etsi", "ETSI_SET_BEARER_SERVICE_TYPE",
         With<VTATBearerServiceType>(ETSI_SET_BEARER_SERVICE_TYPE, [](auto& r) { r = {7, 0, 1, 0x6}; }),
         "AT+CBST=7,0,1\r", 2},
        {"cbst_two", "at_etsi", "ETSI_SET_BEARER_SERVICE_TYPE",
         With<VTATBearerServiceType>(ETSI_SET_BEARER_SERVICE_TYPE, [](auto& r) { r = {71, 0, 1, 0x2}; }),
         "AT+CBST=71,0\r", 2},
        {"cbst_one", "at_etsi", "ETSI_SET_BEARER_SERVICE_TYPE",
         With<VTATBearerServiceType>(ETSI_SET_BEARER_SERVICE_TYPE, [](auto& r) { r = {0, 0, 1, 0}; }), "AT+CBST=0\r", 2},
        {"cbst_query", "at_etsi", "ETSI_GET_BEARER_SERVICE_TYPE", Plain(ETSI_GET_BEARER_SERVICE_TYPE), "AT+CBST?\r", 2},
        {"chsn_four", "at_etsi", "ETSI_SET_HSCSD_NONTRANS_CALL_CONF",
         With<VTATSetHscsdConf>(ETSI_SET_HSCSD_NONTRANS_CALL_CONF, [](auto& r) { r = {{6, 2, 4, 4}, 0x8}; }),
         "AT+CHSN=6,2,4,4\r", 2},
        {"chsn_two", "at_etsi", "ETSI_SET_HSCSD_NONTRANS_CALL_CONF",
         With<VTATSetHscsdConf>(ETSI_SET_HSCSD_NONTRANS_CALL_CONF, [](auto& r) { r = {{6, 2, 4, 4}, 0x2}; }),
         "AT+CHSN=6,2\r", 2},
        {"chsn_query", "at_etsi", "ETSI_GET_HSCSD_NONTRANS_CALL_CONF", Plain(ETSI_GET_HSCSD_NONTRANS_CALL_CONF),
         "AT+CHSN?\r", 2},
        {"cimi", "at_etsi", "ETSI_REQ_INT_MOBILE_SUBSC_ID", Plain(ETSI_REQ_INT_MOBILE_SUBSC_ID), "AT+CIMI\r", 2},
        {"cgsn", "at_etsi", "ETSI_REQ_PRODUCT_SERIAL_NUM_ID", Plain(ETSI_REQ_PRODUCT_SERIAL_NUM_ID), "AT+CGSN\r", 2},
        {"cgmr", "at_etsi", "ETSI_REQ_REVISION_ID", Plain(ETSI_REQ_REVISION_ID), "AT+CGMR\r", 2},
        {"cgmm", "at_etsi", "ETSI_REQ_MODEL_ID", Plain(ETSI_REQ_MODEL_ID), "AT+CGMM\r", 2},
        {"cgmi", "at_etsi", "ETSI_REQ_MANUFACTURE_ID", Plain(ETSI_REQ_MANUFACTURE_ID), "AT+CGMI\r", 2},
        {"crsm", "at_etsi", "ETSI_RESTRICT_SIM_ACCESS",
         With<VTATRestrictSimAccess>(ETSI_RESTRICT_SIM_ACCESS, [](auto& r) { r = {176, 28423}; }),
         "AT+CRSM=176,28423\r", 2},
        {"cpwd", "at_etsi", "ETSI_CHANGE_PASSWORD",
         With<VTATChangePassword>(ETSI_CHANGE_PASSWORD,
                                  [](auto& r) { Set(r.facility, "SC"); Set(r.oldPassword, "1234"); Set(r.newPassword, "4321"); }),
         "AT+CPWD=\"SC\",\"1234\",\"4321\"\r", 2},
        {"cpwd_injected", "at_etsi", "ETSI_CHANGE_PASSWORD",
         With<VTATChangePassword>(ETSI_CHANGE_PASSWORD,
                                  [](auto& r) { Set(r.facility, "SC"); Set(r.oldPassword, "1\r\nATD123"); Set(r.newPassword, "4321"); }),
         nullptr, 8},
        {"cpwd_bad_facility", "at_etsi", "ETSI_CHANGE_PASSWORD",
         With<VTATChangePassword>(ETSI_CHANGE_PASSWORD,
                                  [](auto& r) { Set(r.facility, "S\""); Set(r.oldPassword, "1234"); Set(r.newPassword, "4321"); }),
         nullptr, 8},
        {"cpwd_oversize", "at_etsi", "ETSI_CHANGE_PASSWORD",
         With<VTATChangePassword>(ETSI_CHANGE_PASSWORD,
                                  [](auto& r) {
                                      Set(r.facility, "P2");
                                      Set(r.oldPassword, std::string(127, 'a'));
                                      Set(r.newPassword, std::string(127, 'b'));
                                  }),
         nullptr, 8},
        {"clck_password", "at_etsi", "ETSI_SET_FACILITY_LOCK",
         With<VTATFacilityLock>(ETSI_SET_FACILITY_LOCK, [](auto& r) { Set(r.facility, "SC"); r.mode = 1; Set(r.password, "1234"); }),
         "AT+CLCK=\"SC\",1,\"1234\"\r", 2},
        {"clck_query", "at_etsi", "ETSI_SET_FACILITY_LOCK",
         With<VTATFacilityLock>(ETSI_SET_FACILITY_LOCK, [](auto& r) { Set(r.facility, "SC"); r.mode = 2; }),
         "AT+CLCK=\"SC\",2\r", 2},
        {"clck_facility_injected", "at_etsi", "ETSI_SET_FACILITY_LOCK",
         With<VTATFacilityLock>(ETSI_SET_FACILITY_LOCK, [](auto& r) { Set(r.facility, "SC\";+CFUN=0;\""); r.mode = 0; }),
         nullptr, 8},
        {"cind_query", "at_etsi", "ETSI_GET_INDICATOR_CTRL", Plain(ETSI_GET_INDICATOR_CTRL), "AT+CIND?\r", 2},
        {"cusd", "at_etsi", "ETSI_SET_UNSTRUCT_SUPP_SERV_DATA",
         With<VTATUnstructSuppServData>(ETSI_SET_UNSTRUCT_SUPP_SERV_DATA,
                                        [](auto& r) { r.n = 1; Set(r.string, "*100#"); r.dataCodingScheme = 15; }),
         "AT+CUSD=1,\"*100#\",15\r", 2},
        {"cusd_cancel", "at_etsi", "ETSI_SET_UNSTRUCT_SUPP_SERV_DATA",
         With<VTATUnstructSuppServData>(ETSI_SET_UNSTRUCT_SUPP_SERV_DATA, [](auto& r) { r.n = 2; }), "AT+CUSD=2\r", 2},
        {"cusd_injected", "at_etsi", "ETSI_SET_UNSTRUCT_SUPP_SERV_DATA",
         With<VTATUnstructSuppServData>(ETSI_SET_UNSTRUCT_SUPP_SERV_DATA,
                                        [](auto& r) { r.n = 1; Set(r.string, "*100#\",15;+CPWD=\"SC"); }),
         nullptr, 8},
        {"cusd_oversize", "at_etsi", "ETSI_SET_UNSTRUCT_SUPP_SERV_DATA",
         With<VTATUnstructSuppServData>(ETSI_SET_UNSTRUCT_SUPP_SERV_DATA,
                                        [](auto& r) { r.n = 1; Set(r.string, std::string(300, '1')); }),
         nullptr, 8},
        {"cnum", "at_etsi", "ETSI_GET_SUBSCR_NUMBER", Plain(ETSI_GET_SUBSCR_NUMBER), "AT+CNUM\r", 2},
        {"cgeqneg", "at_etsi", "ETSI_GET_3G_oSERV_PROF_NEGO", Plain(ETSI_GET_3G_oSERV_PROF_NEGO), "AT+CGEQNEG=\r", 2},
        {"empty_pdp_context", "at_etsi", "ETSI_SET_DEF_PDP_CONTEXT", Plain(ETSI_SET_DEF_PDP_CONTEXT), nullptr, 8},

        {"ifc_two", "at_itu", "ITU_SET_LOCAL_FLOW_CTRL",
         With<VTATSetLocalFlowCtrl>(ITU_SET_LOCAL_FLOW_CTRL, [](auto& r) { r = {2, 2, 0x2}; }), "AT+IFC=2,2\r", 2},
        {"ifc_one", "at_itu", "ITU_SET_LOCAL_FLOW_CTRL",
         With<VTATSetLocalFlowCtrl>(ITU_SET_LOCAL_FLOW_CTRL, [](auto& r) { r = {0, 2, 0}; }), "AT+IFC=0\r", 2},
        {"ifc_query", "at_itu", "ITU_GET_LOCAL_FLOW_CTRL", Plain(ITU_GET_LOCAL_FLOW_CTRL), "AT+IFC?\r", 2},
        {"gsn", "at_itu", "ITU_REQ_PRODUCT_SERIAL_NUM_ID", Plain(ITU_REQ_PRODUCT_SERIAL_NUM_ID), "AT+GSN\r", 2},
        {"gmm", "at_itu", "ITU_REQ_MODEL_ID", Plain(ITU_REQ_MODEL_ID), "AT+GMM\r", 2},
        {"gmi", "at_itu", "ITU_REQ_MANUFACTURER_ID", Plain(ITU_REQ_MANUFACTURER_ID), "AT+GMI\r", 2},

        {"basic", "at_vt", "VT_ITU_BASIC",
         With<VTATITUCtrl>(VT_ITU_BASIC, [](auto& r) { r.mask = 0x1 | 0x40 | 0x800 | 0x800000; r.values[10] = 1; r.values[20] = 0; }),
         "ATZ0E0&C1M0\n\r", 2},
        {"raw", "at_vt", "VT_PLAIN_RAW",
         [](std::vector<char>& s) {
             s.assign({'A', 'T', 'I', '\r', '\0'});
             return VTATMessage{VTATMessageKindRequest, VT_PLAIN_RAW, 5, s.data()};
         },
         "ATI\r", 2},
        {"raw_unterminated", "at_vt", "VT_PLAIN_RAW",
         [](std::vector<char>& s) {
             s.assign({'A', 'T', 'I', '\r'});
             return VTATMessage{VTATMessageKindRequest, VT_PLAIN_RAW, 4, s.data()};
         },
         nullptr, 8},
        {"heart_beat", "at_vt", "VT_HEART_BEAT", Plain(VT_HEART_BEAT), nullptr, 8},

        {"cind_ranges", "at_ks", "ETSI_GET_EX_INDICATOR_CTRL", Plain(ETSI_GET_EX_INDICATOR_CTRL), "AT+CIND=?\r", 2},
        {"erinfo", "at_ks", "KS_GET_NETWORK_CAPABILITY", Plain(KS_GET_NETWORK_CAPABILITY), "AT*ERINFO?\r", 2},
        {"e2gpsctl_query", "at_ks", "KS_GET_E2GPSCTL", Plain(KS_GET_E2GPSCTL), "AT*E2GPSCTL?\r", 2},
        {"e2gpsctl", "at_ks", "KS_SET_E2GPSCTL", With<VTATE2GpsCtl>(KS_SET_E2GPSCTL, [](auto& r) { r = {1, 5, 1}; }),
         "AT*E2GPSCTL=1,5,1\r", 2},

        {"nwrat", "at_novatel", "NOVATEL_SET_PREF_ACT",
         With<VTATSetPrefAct>(NOVATEL_SET_PREF_ACT, [](auto& r) { r = {0, 2}; }), "AT$NWRAT=0,2\r", 2},
        {"nwrat_query", "at_novatel", "NOVATEL_GET_PREF_CUR_ACT", Plain(NOVATEL_GET_PREF_CUR_ACT), "AT$NWRAT?\r", 2},
        {"novatel_cfun_query", "at_novatel", "ETSI_GET_PHONE_FUNCTION", Plain(ETSI_GET_PHONE_FUNCTION), "AT\r", 2},

        {"syscfg", "at_huawei", "HUAWEI_SET_SYS_CONF_REF_SET",
         With<VTATSysConfig>(HUAWEI_SET_SYS_CONF_REF_SET, [](auto& r) { r = {2, 2, 0x3FFFFFFF, 1, 2}; }),
         "AT^SYSCFG=2,2,3fffffff,1,2\r", 2},
        {"syscfg_query", "at_huawei", "HUAWEI_GET_SYS_CONF_REF_SET", Plain(HUAWEI_GET_SYS_CONF_REF_SET), "AT^SYSCFG?\r", 2},

        {"zsnt", "at_zte", "ZTE_SET_NET_SEL_MOD", With<VTATNetSelMode>(ZTE_SET_NET_SEL_MOD, [](auto& r) { r = {0, 0, 2}; }),
         "AT+ZSNT=0,0,2\r", 2},
        {"zsnt_query", "at_zte", "ZTE_GET_NET_SEL_MOD", Plain(ZTE_GET_NET_SEL_MOD), "AT+ZSNT?\r", 2},
        {"disp_oper", "at_zte", "ZTE_DISP_OPER", Plain(ZTE_DISP_OPER), nullptr, 8},

        {"qcpdpp_none", "at_qualcomm", "QUALCOM_SET_PDP_PASSWORD",
         With<VTATPdpPassword>(QUALCOM_SET_PDP_PASSWORD,
                               [](auto& r) { r.contextId = 1; Set(r.first, "x\"y"); Set(r.second, "user"); }),
         "AT$QCPDPP=1,0\r", 2},
        {"qcpdpp", "at_qualcomm", "QUALCOM_SET_PDP_PASSWORD",
         With<VTATPdpPassword>(QUALCOM_SET_PDP_PASSWORD,
                               [](auto& r) { r.contextId = 1; r.authType = 1; Set(r.first, "secret"); Set(r.second, "web"); }),
         "AT$QCPDPP=1,1,\"secret\",\"web\"\r", 2},
        {"qcpdpp_injected", "at_qualcomm", "QUALCOM_SET_PDP_PASSWORD",
         With<VTATPdpPassword>(QUALCOM_SET_PDP_PASSWORD,
                               [](auto& r) { r.contextId = 1; r.authType = 2; Set(r.first, "pw"); Set(r.second, "u\"\rAT+CFUN=0"); }),
         nullptr, 8},
    };
    return cases;
}

// Failures name the case, not its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class CommandText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CommandText, IsExactOrRefused) {
    const TextCase& c = GetParam();
    std::vector<char> storage;
    const VTATMessage request = c.request(storage);
    const std::vector<char> before = storage;
    const Text text = Out(c.bundle, c.command, request);
    EXPECT_EQ(text.status, c.status);
    EXPECT_EQ(text.given, c.text != nullptr);
    if (c.text) {
        EXPECT_EQ(text.text, c.text);
    }
    EXPECT_EQ(storage, before) << "the request was changed";
}

INSTANTIATE_TEST_SUITE_P(Translators, CommandText, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every o-function but the operator scan checks the kind and the id before it reads anything.
TEST(CommandChecks, EveryOutFunctionRefusesRepliesAndOtherCommands) {
    for (const std::string& bundle : AllBundles()) {
        for (const std::string& symbol : ExportList(bundle)) {
            if (symbol[0] != 'o' || symbol == "oETSI_GET_EX_PLMN_SELECTION") continue;
            SCOPED_TRACE(bundle + " " + symbol);
            const auto out = reinterpret_cast<VTATOutFunction>(Bundle(bundle).Symbol(symbol));
            ASSERT_NE(out, nullptr);
            int32_t status = 0;
            const VTATMessage reply{VTATMessageKindReply, 0, 0, nullptr};
            EXPECT_EQ(out(&reply, &status), nullptr);
            EXPECT_EQ(status, VTATStatusNotRequest);
            EXPECT_EQ(out(nullptr, &status), nullptr);
            EXPECT_EQ(status, VTATStatusNotRequest);
            const VTATMessage other{VTATMessageKindRequest, 999, 0, nullptr};
            status = 0;
            char* text = out(&other, &status);
            EXPECT_EQ(text, nullptr);
            // The empty commands build nothing whatever they are given.
            EXPECT_EQ(status, symbol.find("PDP_CONTEXT") != std::string::npos || symbol == "oETSI_GET_FACILITY_LOCK" ||
                                      symbol == "oZTE_DISP_OPER" || symbol == "oVT_HEART_BEAT"
                                  ? VTATStatusNotRequest
                                  : VTATStatusWrongCommand);
            std::free(text);
        }
    }
}

// A raw command is the caller's text in a buffer of its own.
TEST(CommandChecks, RawCommandIsACopy) {
    char text[] = "AT+CGDCONT?\r";
    const VTATMessage request{VTATMessageKindRequest, VT_PLAIN_RAW, sizeof text, text};
    int32_t status = 0;
    char* copy = reinterpret_cast<VTATOutFunction>(Bundle("at_vt").Symbol("oVT_PLAIN_RAW"))(&request, &status);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    std::free(copy);
}

}  // namespace
