// The i-functions against replies as real modems give them (3GPP TS 27.007 and ITU-T V.250
// grammar, makers' manuals): the status and the record of each whole reply, and for every cut
// of it 1 or 4 until it is complete, then the whole reply's status and record.
#include "Bundles.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace attranslatorstest;

// One row of the table, run by both ReplyTable tests. Rows are filled in by position, so the order
// of the members has to stay as it is, or each row in Cases() must change with it.
struct ReplyCase {
    // Ends up as the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    const char* bundle;
    // Written without the leading i that the exported symbols carry: iETSI_SIGNAL_STRENGTH stands
    // here as ETSI_SIGNAL_STRENGTH.
    const char* command;
    std::string reply;
    // 2 is complete and 32 is error. 2 says that the reply is whole, not that the command worked:
    // cops_scan_error and cgmm_error end in an error and still expect 2, with no record.
    int32_t status;
    int32_t id;  // of the reply record; 0: none
    // Size of the whole record, which is fixed for a command: a scan of two operators and one of
    // 256 both expect 393720. Rows without a record put 0 here, and it is not compared then.
    int32_t dataSize;
    // May be nullptr just where id is 0, because ExpectRecord returns before calling it. Calling
    // an empty std::function would throw.
    std::function<void(const void* data)> check;
};

// Turns a check on a typed record into one on the untyped data pointer, so that rows for different
// records fit in one table. Record has to be named at the call, since it cannot be deduced from a
// lambda, and it must be the type that belongs to the row's id: the cast itself checks nothing.
template <class Record>
std::function<void(const void*)> Is(std::function<void(const Record&)> check) {
    // The check is captured by value because the returned function outlives this call and sits in
    // the table.
    return [check](const void* data) { check(*static_cast<const Record*>(data)); };
}

// Builds the reply to an operator scan with numbered entries, so that a test can tell from the
// text which entry it got. Entry 2 is (1,"Operator 2","Op2","20002",2).
std::string ScanList(int entries) {
    std::string list = "\r\n+COPS: ";
    for (int i = 0; i < entries; ++i) {
        // The longest entry asked for, number 255 with its leading comma, takes 37 characters;
        // snprintf would cut a longer one without a word.
        char entry[96];
        std::snprintf(entry, sizeof entry, "%s(1,\"Operator %d\",\"Op%d\",\"%d\",2)", i ? "," : "", i, i, 20000 + i);
        list += entry;
    }
    // After the operators come an empty field and two lists of plain numbers. They have brackets
    // like the operators, so the reader has to tell them apart from entries.
    return list + ",,(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n";
}

// Builds the reply to a question for the indicator ranges. The upper end of each range equals the
// entry's index, so entry 15 is ("ind15",(0-15)) and a shifted entry shows in its name and in its
// number. The row with 20 entries expects the same 1152 bytes as the one with three.
std::string IndicatorRanges(int entries) {
    std::string list = "\r\n+CIND: ";
    // The brackets around the conditional below are needed: + binds tighter than ?:, so without
    // them entries after the first would lose their number and range.
    for (int i = 0; i < entries; ++i)
        list += (i ? ",(\"ind" : "(\"ind") + std::to_string(i) + "\",(0-" + std::to_string(i) + "))";
    return list + "\r\n\r\nOK\r\n";
}

// The table is a local static, built on the first call, so it does not depend on the order in
// which globals are set up. In the signal rows the expected numbers follow value * 100 / 32,
// rounded down: 31 gives 96, 16 gives 50, an error rate of 3 gives 9, while 99 gives -1. Failures
// are not uniform: csq_error expects 32, ifc_error expects 2 without a record, and cpwd_wrong and
// qcpdpp_error expect 2 with a record whose result field tells of the failure.
const std::vector<ReplyCase>& Cases() {
    // clang-format off
    static const std::vector<ReplyCase> cases{
        {"csq_31_99", "at_etsi", "ETSI_SIGNAL_STRENGTH", "AT+CSQ\r\r\n+CSQ: 31,99\r\n\r\nOK\r\n", 2, 1, 8,
         Is<VTATSignalStrength>([](auto& r) { EXPECT_EQ(r.signal, 96); EXPECT_EQ(r.bitErrorRate, -1); })},
        {"csq_99_99", "at_etsi", "ETSI_SIGNAL_STRENGTH", "\r\n+CSQ: 99,99\r\n\r\nOK\r\n", 2, 1, 8,
         Is<VTATSignalStrength>([](auto& r) { EXPECT_EQ(r.signal, -1); EXPECT_EQ(r.bitErrorRate, -1); })},
        {"csq_16_3", "at_etsi", "ETSI_SIGNAL_STRENGTH", "\r\n+CSQ: 16,3\r\n\r\nOK\r\n", 2, 1, 8,
         Is<VTATSignalStrength>([](auto& r) { EXPECT_EQ(r.signal, 50); EXPECT_EQ(r.bitErrorRate, 9); })},
        {"csq_error", "at_etsi", "ETSI_SIGNAL_STRENGTH", "AT+CSQ\r\r\nERROR\r\n", 32, 0, 0, nullptr},
        {"cpin_pin2", "at_etsi", "ETSI_PIN_REQUEST", "AT+CPIN?\r\r\n+CPIN: SIM PIN2\r\n\r\nOK\r\n", 2, 3, 4,
         Is<VTATPinState>([](auto& r) { EXPECT_EQ(r.state, 7); })},
        {"cpin_ready", "at_etsi", "ETSI_PIN_REQUEST", "\r\n+CPIN: READY\r\n\r\nOK\r\n", 2, 3, 4,
         Is<VTATPinState>([](auto& r) { EXPECT_EQ(r.state, 1); })},
        {"cpin_ph_sim", "at_etsi", "ETSI_PIN_REQUEST", "\r\n+CPIN: PH-SIM PIN\r\n\r\nOK\r\n", 2, 3, 4,
         Is<VTATPinState>([](auto& r) { EXPECT_EQ(r.state, 4); })},
        {"cpin_not_inserted", "at_etsi", "ETSI_PIN_REQUEST", "\r\n+CME ERROR: 10\r\n", 32, 0, 0, nullptr},
        {"cpin_set_ok", "at_etsi", "ETSI_SET_PIN", "AT+CPIN=\"1234\"\r\r\nOK\r\n", 2, 0, 0, nullptr},
        {"cpin_set_wrong", "at_etsi", "ETSI_SET_PIN", "AT+CPIN=\"1111\"\r\r\n+CME ERROR: 16\r\n", 32, 0, 0, nullptr},
        {"cpin_set_wrong_plain", "at_etsi", "ETSI_SET_PIN", "\r\nERROR\r\n", 32, 0, 0, nullptr},
        {"creg_location", "at_etsi", "ETSI_GET_NETWORK_REG", "\r\n+CREG: 2,1,\"00C3\",\"0000A13B\"\r\n\r\nOK\r\n", 2, 57, 16,
         Is<VTATNetworkReg>([](auto& r) { EXPECT_EQ(r.n, 2); EXPECT_EQ(r.stat, 1); EXPECT_EQ(r.reserved[0], 0); })},
        {"creg_roaming", "at_etsi", "ETSI_GET_NETWORK_REG", "AT+CREG?\r\r\n+CREG: 0,5\r\n\r\nOK\r\n", 2, 57, 16,
         Is<VTATNetworkReg>([](auto& r) { EXPECT_EQ(r.n, 0); EXPECT_EQ(r.stat, 5); })},
        {"creg_set", "at_etsi", "ETSI_SET_NETWORK_REG", "AT+CREG=1\r\r\nOK\r\n", 2, 0, 0, nullptr},
        {"creg_set_error", "at_etsi", "ETSI_SET_NETWORK_REG", "\r\n+CME ERROR: 3\r\n", 32, 0, 0, nullptr},
        {"cfun", "at_etsi", "ETSI_GET_PHONE_FUNCTION", "AT+CFUN?\r\r\n+CFUN: 1\r\n\r\nOK\r\n", 2, 110, 4,
         Is<VTATPhoneFunction>([](auto& r) { EXPECT_EQ(r.fun, 1); })},
        {"cfun_set", "at_etsi", "ETSI_SET_PHONE_FUNCTION", "\r\nOK\r\n", 2, 0, 0, nullptr},
        {"cops_numeric", "at_etsi", "ETSI_GET_PLMN_SELECTION", "\r\n+COPS: 0,2,\"26201\",2\r\n\r\nOK\r\n", 2, 60, 268,
         Is<VTATPlmnSelection>([](auto& r) {
             // The quotes are not part of oper. cops_unquoted_numeric holds the same field to
             // plain digits without quotes, and cops_mode_alone expects an empty name when the
             // line stops after the mode.
             EXPECT_EQ(r.mode, 0); EXPECT_EQ(r.format, 2); EXPECT_STREQ(r.oper, "26201"); EXPECT_EQ(r.accessTechnology, 2);
         })},
        {"cops_name_blanks", "at_etsi", "ETSI_GET_PLMN_SELECTION", "AT+COPS?\r\r\n+COPS: 0,0,\"T-Mobile D\",2\r\n\r\nOK\r\n", 2,
         60, 268, Is<VTATPlmnSelection>([](auto& r) { EXPECT_STREQ(r.oper, "T-Mobile D"); EXPECT_EQ(r.accessTechnology, 2); })},
        {"cops_mode_alone", "at_etsi", "ETSI_GET_PLMN_SELECTION", "\r\n+COPS: 0\r\n\r\nOK\r\n", 2, 60, 268,
         Is<VTATPlmnSelection>([](auto& r) { EXPECT_EQ(r.mode, 0); EXPECT_STREQ(r.oper, ""); })},
        {"cops_unquoted_numeric", "at_etsi", "ETSI_GET_PLMN_SELECTION", "\r\n+COPS: 1,2,26202,0\r\n\r\nOK\r\n", 2, 60, 268,
         Is<VTATPlmnSelection>([](auto& r) { EXPECT_EQ(r.mode, 1); EXPECT_STREQ(r.oper, "26202"); })},
        {"cops_name_cut", "at_etsi", "ETSI_GET_PLMN_SELECTION", "\r\n+COPS: 0,0,\"" + std::string(300, 'N') + "\",2\r\n\r\nOK\r\n",
         2, 60, 268, Is<VTATPlmnSelection>([](auto& r) {
             // A name of 300 characters is cut to 255 and the record still comes. The 2 behind the
             // closing quote must be read too, so cutting the name may not end the reading of the
             // line.
             EXPECT_EQ(std::string(r.oper), std::string(255, 'N')); EXPECT_EQ(r.accessTechnology, 2);
         })},
        {"cops_scan_ranges", "at_etsi", "ETSI_GET_EX_PLMN_SELECTION",
         "AT+COPS=?\r\r\n+COPS: (2,\"T-Mobile D\",\"TMO D\",\"26201\",2),(1,\"Vodafone.de\",\"Vodafone\",\"26202\",2),"
         "(3,\"E-Plus\",\"E-Plus\",\"26203\",0),,(0,1,2,3,4),(0,1,2)\r\n\r\nOK\r\n",
         2, 61, 393720, Is<VTATOperatorList>([](auto& r) {
             // The blank and the hyphen inside the quotes belong to the name and do not split it.
             EXPECT_EQ(r.entries[0].status, 2); EXPECT_STREQ(r.entries[0].longName, "T-Mobile D");
             EXPECT_STREQ(r.entries[0].shortName, "TMO D"); EXPECT_STREQ(r.entries[0].numericName, "26201");
             EXPECT_EQ(r.entries[0].accessTechnology, 2); EXPECT_STREQ(r.entries[1].numericName, "26202");
             EXPECT_EQ(r.entries[2].status, 3); EXPECT_EQ(r.entries[2].accessTechnology, 0);
             // The reply names three operators, then gives (0,1,2,3,4) and (0,1,2). The fourth
             // entry has to stay empty, which shows that those lists were not taken for operators.
             EXPECT_EQ(r.entries[3].status, 0); EXPECT_STREQ(r.entries[3].longName, "");
         })},
        {"cops_scan_no_act_no_ranges", "at_etsi", "ETSI_GET_EX_PLMN_SELECTION",
         "\r\n+COPS: (2,\"T-Mobile D\",\"\",\"26201\"),(1,\"o2 - de\",\"o2 - de\",\"26207\")\r\n\r\nOK\r\n", 2, 61, 393720,
         Is<VTATOperatorList>([](auto& r) {
             // The empty short name keeps its place; if it were skipped, "26201" would slide into
             // shortName.
             EXPECT_STREQ(r.entries[0].shortName, ""); EXPECT_STREQ(r.entries[0].numericName, "26201");
             // These entries have four fields, without the access technology, and still have to
             // end at their own bracket.
             EXPECT_STREQ(r.entries[1].longName, "o2 - de"); EXPECT_EQ(r.entries[1].status, 1);
             // Entries behind the last operator read as zero, which is how a user of the record
             // finds the end of the list.
             EXPECT_EQ(r.entries[2].status, 0);
         })},
        {"cops_scan_lines", "at_etsi", "ETSI_GET_EX_PLMN_SELECTION",
         "\r\n+COPS: (2,\"A1\",\"A1\",\"23201\",2),\r\n(1,\"Magenta\",\"T-Mobile A\",\"23203\",0)\r\n"
         "+COPS: (3,\"3 AT\",\"3\",\"23210\",2)\r\n\r\nOK\r\n",
         2, 61, 393720, Is<VTATOperatorList>([](auto& r) {
             // The scan is spread over lines in two ways: a line break after the comma, and a
             // second +COPS: line. Both must go on filling the same list, so the operator of the
             // second +COPS: line is entry 2 and not entry 0.
             EXPECT_STREQ(r.entries[1].shortName, "T-Mobile A"); EXPECT_STREQ(r.entries[2].numericName, "23210");
             EXPECT_EQ(r.entries[2].status, 3);
         })},
        {"cops_scan_256", "at_etsi", "ETSI_GET_EX_PLMN_SELECTION", ScanList(256), 2, 61, 393720,
         Is<VTATOperatorList>([](auto& r) {
             // The reply holds entries 0 to 255, and the last one looked at here is 254. A list
             // this long must still give a complete status and a record of the usual size.
             EXPECT_STREQ(r.entries[0].numericName, "20000"); EXPECT_STREQ(r.entries[254].numericName, "20254");
             EXPECT_STREQ(r.entries[254].longName, "Operator 254");
         })},
        {"cops_scan_error", "at_etsi", "ETSI_GET_EX_PLMN_SELECTION", "\r\n+CME ERROR: 30\r\n", 2, 0, 0, nullptr},
        {"cmee", "at_etsi", "ETSI_GET_REP_MOB_TERM_ERROR", "\r\n+CMEE: 2\r\n\r\nOK\r\n", 2, 305, 4,
         Is<VTATReportMobTermError>([](auto& r) { EXPECT_EQ(r.n, 2); })},
        {"cbst", "at_etsi", "ETSI_GET_BEARER_SERVICE_TYPE", "\r\n+CBST: 7,0,1\r\n\r\nOK\r\n", 2, 21, 16,
         Is<VTATBearerServiceType>([](auto& r) { EXPECT_EQ(r.speed, 7); EXPECT_EQ(r.name, 0); EXPECT_EQ(r.connectionElement, 1); })},
        {"chsn", "at_etsi", "ETSI_GET_HSCSD_NONTRANS_CALL_CONF", "\r\n+CHSN: 6,0,0,4\r\n\r\nOK\r\n", 2, 37, 16,
         Is<VTATHscsdConf>([](auto& r) { EXPECT_EQ(r.values[0], 6); EXPECT_EQ(r.values[3], 4); })},
        {"cimi_echo_blank_lines", "at_etsi", "ETSI_REQ_INT_MOBILE_SUBSC_ID", "AT+CIMI\r\r\n\r\n262011234567890\r\n\r\nOK\r\n", 2,
         12, 128, Is<VTATImsi>([](auto& r) { EXPECT_STREQ(r.imsi, "262011234567890"); })},
        {"cimi_prefixed", "at_etsi", "ETSI_REQ_INT_MOBILE_SUBSC_ID", "\r\n+CIMI: 310260000000000\r\n\r\nOK\r\n", 2, 12, 128,
         Is<VTATImsi>([](auto& r) { EXPECT_STREQ(r.imsi, "310260000000000"); })},
        {"cimi_missing", "at_etsi", "ETSI_REQ_INT_MOBILE_SUBSC_ID", "AT+CIMI\r\r\nOK\r\n", 2, 0, 0, nullptr},
        {"cgsn_echo", "at_etsi", "ETSI_REQ_PRODUCT_SERIAL_NUM_ID", "AT+CGSN\r\r\n351234567890124\r\n\r\nOK\r\n", 2, 9, 2048,
         Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "351234567890124"); })},
        {"cgsn_blank_lines", "at_etsi", "ETSI_REQ_PRODUCT_SERIAL_NUM_ID", "AT+CGSN\r\r\n\r\n\r\n351234567890124\r\n\r\nOK\r\n", 2,
         9, 2048, Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "351234567890124"); })},
        {"cgsn_no_echo", "at_etsi", "ETSI_REQ_PRODUCT_SERIAL_NUM_ID", "\r\n351234567890124\r\n\r\nOK\r\n", 2, 9, 2048,
         Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "\r\n351234567890124\r\n\r\n"); })},
        {"cgmi_ok_inside", "at_etsi", "ETSI_REQ_MANUFACTURE_ID", "\r\nNOKIA\r\n\r\nOK\r\n", 2, 6, 2048,
         Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "\r\nNOKIA\r\n\r\n"); })},
        {"cgmi_cut", "at_etsi", "ETSI_REQ_MANUFACTURE_ID", "AT+CGMI\r\r\n" + std::string(3000, 'M') + "\r\n\r\nOK\r\n", 2, 6,
         2048, Is<VTATText>([](auto& r) { EXPECT_EQ(std::string(r.text), std::string(2047, 'M')); })},
        {"cgmr_echo", "at_etsi", "ETSI_REQ_REVISION_ID", "AT+CGMR\r\r\n11.117.09.04.00\r\n\r\nOK\r\n", 2, 8, 2048,
         Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "11.117.09.04.00"); })},
        {"cgmm_error", "at_etsi", "ETSI_REQ_MODEL_ID", "AT+CGMM\r\r\nERROR\r\n", 2, 0, 0, nullptr},
        {"crsm", "at_etsi", "ETSI_RESTRICT_SIM_ACCESS", "\r\n+CRSM: 144,0,\"986211214365870921F3\"\r\n\r\nOK\r\n", 2, 141, 2260,
         Is<VTATSimAccessReply>([](auto& r) {
             // The response stays the text of hex digits that the modem sent; it is not turned
             // into bytes. Without a third field, as in crsm_no_file, it is empty.
             EXPECT_EQ(r.sw1, 144); EXPECT_EQ(r.sw2, 0); EXPECT_STREQ(r.response, "986211214365870921F3");
         })},
        {"crsm_no_file", "at_etsi", "ETSI_RESTRICT_SIM_ACCESS", "\r\n+CRSM: 148,4\r\n\r\nOK\r\n", 2, 141, 2260,
         Is<VTATSimAccessReply>([](auto& r) { EXPECT_EQ(r.sw1, 148); EXPECT_EQ(r.sw2, 4); EXPECT_STREQ(r.response, ""); })},
        {"cpwd_ok", "at_etsi", "ETSI_CHANGE_PASSWORD", "\r\nOK\r\n", 2, 213, 276,
         Is<VTATChangePassword>([](auto& r) { EXPECT_EQ(r.result, 1); EXPECT_STREQ(r.facility, ""); })},
        {"cpwd_wrong", "at_etsi", "ETSI_CHANGE_PASSWORD", "\r\n+CME ERROR: 16\r\n", 2, 213, 276,
         Is<VTATChangePassword>([](auto& r) { EXPECT_EQ(r.result, -1); })},
        {"clck_status", "at_etsi", "ETSI_SET_FACILITY_LOCK", "\r\n+CLCK: 1\r\n\r\nOK\r\n", 2, 62, 272,
         Is<VTATFacilityLock>([](auto& r) { EXPECT_EQ(r.status, 1); })},
        {"clck_set", "at_etsi", "ETSI_SET_FACILITY_LOCK", "\r\nOK\r\n", 2, 0, 0, nullptr},
        {"clck_wrong", "at_etsi", "ETSI_SET_FACILITY_LOCK", "\r\n+CME ERROR: 16\r\n", 32, 0, 0, nullptr},
        {"cind", "at_etsi", "ETSI_GET_INDICATOR_CTRL", "AT+CIND?\r\r\n+CIND: 5,3,1,0,0,0,0,0\r\n\r\nOK\r\n", 2, 123, 64,
         Is<VTATIndicatorValues>([](auto& r) { EXPECT_EQ(r.values[0], 5); EXPECT_EQ(r.values[1], 3); EXPECT_EQ(r.values[2], 1); })},
        {"cusd", "at_etsi", "ETSI_SET_UNSTRUCT_SUPP_SERV_DATA",
         "AT+CUSD=1,\"*100#\",15\r\r\nOK\r\n\r\n+CUSD: 0,\"Balance 5.00 EUR\",15\r\n", 2, 85, 524,
         Is<VTATUnstructSuppServData>([](auto& r) {
             // The answer follows after OK, so OK alone must not complete this command. The cut
             // test enforces it: a status of 2 at OK without a record would not match the whole
             // reply's record.
             EXPECT_EQ(r.m, 0); EXPECT_STREQ(r.string, "Balance 5.00 EUR"); EXPECT_EQ(r.dataCodingScheme, 15);
         })},
        {"cusd_error", "at_etsi", "ETSI_SET_UNSTRUCT_SUPP_SERV_DATA", "\r\n+CME ERROR: 258\r\n", 32, 0, 0, nullptr},
        {"cnum", "at_etsi", "ETSI_GET_SUBSCR_NUMBER", "AT+CNUM\r\r\n+CNUM: \"Own number\",\"+491711234567\",145\r\n\r\nOK\r\n",
         2, 211, 2064, Is<VTATSubscriberNumber>([](auto& r) {
             EXPECT_STREQ(r.alpha, "Own number"); EXPECT_STREQ(r.number, "+491711234567"); EXPECT_EQ(r.type, 145);
             // A field the line leaves out reads 0 in this record, whereas cgeqneg_short expects
             // -1 for one. When there is no +CNUM line at all, cnum_none still expects a record,
             // with a single blank as the number.
             EXPECT_EQ(r.speed, 0);
         })},
        {"cnum_all_fields", "at_etsi", "ETSI_GET_SUBSCR_NUMBER", "\r\n+CNUM: \"\",\"01711234567\",129,4,0,1\r\n\r\nOK\r\n", 2,
         211, 2064, Is<VTATSubscriberNumber>([](auto& r) {
             // The empty name still counts as a field, so 129 lands in type. A name of 2000
             // characters, in cnum_too_long, gives an error and no record, unlike the long
             // operator name, which is cut.
             EXPECT_STREQ(r.alpha, ""); EXPECT_EQ(r.type, 129); EXPECT_EQ(r.speed, 4); EXPECT_EQ(r.service, 0); EXPECT_EQ(r.itc, 1);
         })},
        {"cnum_none", "at_etsi", "ETSI_GET_SUBSCR_NUMBER", "AT+CNUM\r\r\nOK\r\n", 2, 211, 2064,
         Is<VTATSubscriberNumber>([](auto& r) { EXPECT_STREQ(r.number, " "); })},
        {"cnum_too_long", "at_etsi", "ETSI_GET_SUBSCR_NUMBER", "\r\n+CNUM: \"" + std::string(2000, 'A') + "\"\r\n\r\nOK\r\n", 32,
         0, 0, nullptr},
        {"cgeqneg", "at_etsi", "ETSI_GET_3G_oSERV_PROF_NEGO",
         "\r\n+CGEQNEG: 1,3,384,7296,0,0,0,1500,\"1E4\",\"1E5\",1,0,0\r\n\r\nOK\r\n", 2, 183, 556,
         Is<VTAT3GQos>([](auto& r) {
             // The reply has 13 values in a fixed order; 7296 is the fourth and 1500 the eighth.
             // The numbers differ where they can, so that a swapped pair shows.
             EXPECT_EQ(r.contextId, 1); EXPECT_EQ(r.trafficClass, 3); EXPECT_EQ(r.maxBitrateDown, 7296); EXPECT_EQ(r.maxSduSize, 1500);
             // The two ratios are kept as text: "1E4" is not read as a number.
             EXPECT_STREQ(r.sduErrorRatio, "1E4"); EXPECT_STREQ(r.residualBitErrorRatio, "1E5");
             // A 0 sent by the modem stays 0. That keeps it apart from -1, which cgeqneg_short
             // expects for a value that was not sent.
             EXPECT_EQ(r.deliveryOfErroneousSdus, 1); EXPECT_EQ(r.trafficHandlingPriority, 0);
         })},
        {"cgeqneg_short", "at_etsi", "ETSI_GET_3G_oSERV_PROF_NEGO", "\r\n+CGEQNEG: 1,2\r\n\r\nOK\r\n", 2, 183, 556,
         Is<VTAT3GQos>([](auto& r) { EXPECT_EQ(r.trafficClass, 2); EXPECT_EQ(r.transferDelay, -1); })},
        {"cgeqneg_none", "at_etsi", "ETSI_GET_3G_oSERV_PROF_NEGO", "\r\nOK\r\n", 2, 0, 0, nullptr},

        {"ifc", "at_itu", "ITU_GET_LOCAL_FLOW_CTRL", "\r\n+IFC: 2,2\r\n\r\nOK\r\n", 2, 249, 16,
         Is<VTATLocalFlowCtrl>([](auto& r) { EXPECT_EQ(r.dceByDte, 2); EXPECT_EQ(r.dteByDce, 2); })},
        {"ifc_error", "at_itu", "ITU_GET_LOCAL_FLOW_CTRL", "\r\nERROR\r\n", 2, 0, 0, nullptr},
        {"ifc_set", "at_itu", "ITU_SET_LOCAL_FLOW_CTRL", "\r\nOK\r\n", 2, 0, 0, nullptr},
        {"ifc_set_error", "at_itu", "ITU_SET_LOCAL_FLOW_CTRL", "\r\nERROR\r\n", 32, 0, 0, nullptr},
        {"gmi_echo_kept", "at_itu", "ITU_REQ_MANUFACTURER_ID", "AT+GMI\r\r\nhuawei\r\n\r\nOK\r\n", 2, 224, 2048,
         Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "AT+GMI\r\r\nhuawei\r\n\r\n"); })},
        {"gsn", "at_itu", "ITU_REQ_PRODUCT_SERIAL_NUM_ID", "\r\n353456789012348\r\n\r\nOK\r\n", 2, 227, 2048,
         Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "\r\n353456789012348\r\n\r\n"); })},

        {"basic_ok", "at_vt", "VT_ITU_BASIC", "ATE0V1\n\r\r\nOK\r\n", 2, 0, 0, nullptr},
        {"basic_error", "at_vt", "VT_ITU_BASIC", "\r\nERROR\r\n", 32, 0, 0, nullptr},
        {"raw", "at_vt", "VT_PLAIN_RAW", "ATI\r\r\nManufacturer: huawei\r\nModel: E220\r\n\r\nOK\r\n", 2, 307, 2048,
         Is<VTATText>([](auto& r) { EXPECT_STREQ(r.text, "ATI\r\r\nManufacturer: huawei\r\nModel: E220\r\n\r\n"); })},

        {"cind_ranges", "at_ks", "ETSI_GET_EX_INDICATOR_CTRL",
         "AT+CIND=?\r\r\n+CIND: (\"battchg\",(0-5)),(\"signal\",(0-5)),(\"service\",(0,1))\r\n\r\nOK\r\n", 2, 124, 1152,
         Is<VTATIndicatorRanges>([](auto& r) {
             EXPECT_STREQ(r.entries[0].name, "battchg"); EXPECT_EQ(r.entries[0].highest, 5u);
             // (0,1) is a list and (0-5) a span, yet both fill lowest and highest in the same way,
             // here with 0 and 1.
             EXPECT_STREQ(r.entries[2].name, "service"); EXPECT_EQ(r.entries[2].lowest, 0u); EXPECT_EQ(r.entries[2].highest, 1u);
             // Three indicators were sent, so the fourth name is empty and marks the end.
             EXPECT_STREQ(r.entries[3].name, "");
         })},
        {"cind_ranges_20", "at_ks", "ETSI_GET_EX_INDICATOR_CTRL", IndicatorRanges(20), 2, 124, 1152,
         Is<VTATIndicatorRanges>([](auto& r) { EXPECT_STREQ(r.entries[15].name, "ind15"); EXPECT_EQ(r.entries[15].highest, 15u); })},
        {"cind_ranges_error", "at_ks", "ETSI_GET_EX_INDICATOR_CTRL", "\r\nERROR\r\n", 32, 0, 0, nullptr},
        {"erinfo", "at_ks", "KS_GET_NETWORK_CAPABILITY", "\r\n*ERINFO: 0,2,1\r\n\r\nOK\r\n", 2, 349, 12,
         Is<VTATNetworkCapability>([](auto& r) { EXPECT_EQ(r.values[1], 2); EXPECT_EQ(r.values[2], 1); })},
        {"erinfo_error", "at_ks", "KS_GET_NETWORK_CAPABILITY", "\r\nERROR\r\n", 2, 0, 0, nullptr},
        {"e2gpsctl", "at_ks", "KS_GET_E2GPSCTL", "\r\n*E2GPSCTL: 1,5,1\r\n\r\nOK\r\n", 2, 350, 12,
         Is<VTATE2GpsCtl>([](auto& r) { EXPECT_EQ(r.mode, 1); EXPECT_EQ(r.fixInterval, 5); EXPECT_EQ(r.third, 1); })},

        {"nwrat", "at_novatel", "NOVATEL_GET_PREF_CUR_ACT", "\r\n$NWRAT: 0,2,3\r\n\r\nOK\r\n", 2, 287, 16,
         Is<VTATPrefCurAct>([](auto& r) { EXPECT_EQ(r.mode, 0); EXPECT_EQ(r.domain, 2); EXPECT_EQ(r.state, 3); })},
        {"nwrat_set_error", "at_novatel", "NOVATEL_SET_PREF_ACT", "\r\nERROR\r\n", 32, 0, 0, nullptr},
        {"novatel_cfun", "at_novatel", "ETSI_GET_PHONE_FUNCTION", "AT\r\r\nOK\r\n", 2, 110, 4,
         Is<VTATPhoneFunction>([](auto& r) { EXPECT_EQ(r.fun, 1); })},

        {"syscfg", "at_huawei", "HUAWEI_GET_SYS_CONF_REF_SET", "AT^SYSCFG?\r\r\n^SYSCFG:2,2,3FFFFFFF,1,2\r\n\r\nOK\r\n", 2, 315, 20,
         Is<VTATSysConfig>([](auto& r) {
             // The band is hexadecimal without a prefix, but the mode is decimal: in syscfg_blank
             // the mode 14 stays 14 while 40000000 becomes 0x40000000. The two rows also differ in
             // the blank after the colon, which must not matter.
             EXPECT_EQ(r.mode, 2); EXPECT_EQ(r.band, 0x3FFFFFFFu); EXPECT_EQ(r.roaming, 1); EXPECT_EQ(r.serviceDomain, 2);
         })},
        {"syscfg_blank", "at_huawei", "HUAWEI_GET_SYS_CONF_REF_SET", "\r\n^SYSCFG: 14,2,40000000,2,4\r\n\r\nOK\r\n", 2, 315, 20,
         Is<VTATSysConfig>([](auto& r) { EXPECT_EQ(r.mode, 14); EXPECT_EQ(r.band, 0x40000000u); })},
        {"syscfg_set_error", "at_huawei", "HUAWEI_SET_SYS_CONF_REF_SET", "\r\nERROR\r\n", 32, 0, 0, nullptr},

        {"zsnt", "at_zte", "ZTE_GET_NET_SEL_MOD", "AT+ZSNT?\r\r\n+ZSNT: 1,0,2\r\n\r\nOK\r\n", 2, 318, 12,
         Is<VTATNetSelMode>([](auto& r) { EXPECT_EQ(r.cmMode, 1); EXPECT_EQ(r.netSelMode, 0); EXPECT_EQ(r.prefAcq, 2); })},
        {"zsnt_set", "at_zte", "ZTE_SET_NET_SEL_MOD", "AT+ZSNT=0,0,0\r\r\nOK\r\n", 2, 0, 0, nullptr},

        {"qcpdpp_ok", "at_qualcomm", "QUALCOM_SET_PDP_PASSWORD", "AT$QCPDPP=1,1,\"secret\",\"web\"\r\r\nOK\r\n", 2, 337, 524,
         Is<VTATPdpPassword>([](auto& r) { EXPECT_EQ(r.result, 10001); EXPECT_STREQ(r.first, ""); })},
        {"qcpdpp_error", "at_qualcomm", "QUALCOM_SET_PDP_PASSWORD", "AT$QCPDPP=1,2,\"secret\",\"web\"\r\r\nERROR\r\n", 2, 337,
         524, Is<VTATPdpPassword>([](auto& r) { EXPECT_EQ(r.result, 10000); })},
    };
    // clang-format on
    return cases;
}

// Failures name the case, not its bytes.
void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }

// Carries no state of its own; it ties the row type to the two TEST_P bodies, each of which runs
// once for each row.
class ReplyTable : public ::testing::TestWithParam<ReplyCase> {};

// Compares a reply with its row, from the outside in: presence, kind, id and size, then the
// contents. It returns void because the ASSERT macros need that, and a failed ASSERT leaves just
// this function, so the caller's later checks still run.
void ExpectRecord(const ReplyCase& c, const VTATMessage* reply) {
    // For these rows a record that does come is a failure, and the row's check, which is nullptr,
    // is not touched.
    if (!c.id) {
        EXPECT_EQ(reply, nullptr);
        return;
    }
    // ASSERT rather than EXPECT, since the lines below read through the pointer.
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->kind, VTATMessageKindReply);
    EXPECT_EQ(reply->commandId, c.id);
    EXPECT_EQ(reply->dataSize, c.dataSize);
    // Must hold before the check runs, because Is() makes a reference from this pointer.
    ASSERT_NE(reply->data, nullptr);
    c.check(reply->data);
}

TEST_P(ReplyTable, WholeReply) {
    const ReplyCase& c = GetParam();
    // A copy, so that the last line can compare it with the untouched row. With c.reply itself
    // passed in, a write into the text would change both sides of that comparison.
    const std::string text = c.reply;
    // No row expects 0, so a status that is left unset fails.
    int32_t status = 0;
    const Reply reply = In(c.bundle, c.command, text.c_str(), status);
    // EXPECT lets the record be checked even when the status is wrong, and one run then shows
    // both.
    EXPECT_EQ(status, c.status);
    ExpectRecord(c, reply.get());
    EXPECT_EQ(text, c.reply) << "the reply text was changed";
}

// Compares the records byte by byte, including the parts behind the end of a string. Two readings
// of the same reply match just when the unused bytes are the same as well, so records have to be
// filled completely. The kind is not compared.
bool SameRecord(const VTATMessage* a, const VTATMessage* b) {
    // With at least one pointer null, a == b holds just when both are. The sizes are compared
    // before memcmp, so its length is right for both records.
    if (!a || !b) return a == b;
    return a->commandId == b->commandId && a->dataSize == b->dataSize &&
           std::memcmp(a->data, b->data, static_cast<size_t>(a->dataSize)) == 0;
}

// Feeds the reply as it would grow while it arrives, one character longer each time. If
// "\r\nOK\r\n", six characters long, were first complete at length 4, then lengths 0 to 3 must
// give no reply, and 4, 5 and 6 must all give the whole reply's status and record. An error status
// counts as complete here as well.
TEST_P(ReplyTable, EveryCutIsIncompleteUntilTheReplyIsWhole) {
    const ReplyCase& c = GetParam();
    int32_t wholeStatus = 0;
    const Reply whole = In(c.bundle, c.command, c.reply.c_str(), wholeStatus);
    // One more than the longest length tried, which stands for "not complete yet".
    size_t completeAt = c.reply.size() + 1;
    // Runs from no characters up to and including the whole reply.
    for (size_t length = 0; length <= c.reply.size(); ++length) {
        // Needs a string of its own, so that the text ends at the cut. A pointer into c.reply
        // would run on to the end of the whole reply.
        const std::string cut = c.reply.substr(0, length);
        int32_t status = 0;
        const Reply reply = In(c.bundle, c.command, cut.c_str(), status);
        // Takes the first length with a final status and then keeps it. If a longer cut fell back
        // to not mine or incomplete, completeAt would not move, and the status check below would
        // fail.
        if (completeAt > c.reply.size() && status != VTATStatusNotMine && status != VTATStatusIncomplete)
            completeAt = length;
        // The length that has just set completeAt already goes to the other branch, so the first
        // final answer must itself be the full one.
        if (length < completeAt) {
            ASSERT_EQ(reply, nullptr) << "cut at " << length;
        } else {
            // ASSERT stops at the first bad cut; a reply such as cgmi_cut, with over 3000
            // characters, would otherwise report thousands of failures.
            ASSERT_EQ(status, wholeStatus) << "cut at " << length;
            ASSERT_TRUE(SameRecord(reply.get(), whole.get())) << "cut at " << length;
        }
    }
    // With no characters there must be no final status, also for the commands that answer a null
    // pointer with an error. A reply that does not complete leaves size + 1 here; the status check
    // in WholeReply is what fails then.
    EXPECT_GT(completeAt, 0u);
}

// The names come out as Translators/ReplyTable.WholeReply/csq_31_99, so a single row can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Translators, ReplyTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each PIN state the modem names, read into its number; "SIM PIN2" holds "SIM PIN" and the
// later state wins.
TEST(ReplyChecks, EveryPinStateHasItsNumber) {
    // "PH-SIM PIN" holds "SIM PIN" just as "SIM PIN2" does, and must come out as 4 and not 2. The
    // last text is no known state: it still has to give a complete status and a record, with state
    // 0.
    const std::vector<std::pair<const char*, int32_t>> states{
        {"READY", 1},          {"SIM PIN", 2},        {"SIM PUK", 3},    {"PH-SIM PIN", 4}, {"PH-FSIM PIN", 5},
        {"PH-FSIM PUK", 6},    {"SIM PIN2", 7},       {"SIM PUK2", 8},   {"PH-NET PIN", 9}, {"PH-NET PUK", 10},
        {"PH-NETSUB PIN", 11}, {"PH-NETSUB PUK", 12}, {"PH-SP PIN", 13}, {"PH-SP PUK", 14}, {"PH-CORP PIN", 15},
        {"PH-CORP PUK", 16},   {"NOT A STATE", 0}};
    for (const auto& [name, number] : states) {
        const std::string reply = std::string("AT+CPIN?\r\r\n+CPIN: ") + name + "\r\n\r\nOK\r\n";
        int32_t status = 0;
        const Reply record = In("at_etsi", "ETSI_PIN_REQUEST", reply.c_str(), status);
        EXPECT_EQ(status, VTATStatusComplete) << name;
        // Also ends the test for the remaining states, since the lines below read the record.
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->commandId, 3) << name;
        EXPECT_EQ(static_cast<const VTATPinState*>(record->data)->state, number) << name;
    }
}

// No text at all, for every i-function: no reply, and 32 where the command says so, else 1.
TEST(ReplyChecks, NoTextGivesNoReply) {
    // Matched by symbol alone, so an export with one of these names is held to 32 in whichever
    // bundle it appears.
    const std::vector<std::string> errorWithoutText{
        "iETSI_SIGNAL_STRENGTH",   "iETSI_GET_INDICATOR_CTRL",     "iETSI_SET_UNSTRUCT_SUPP_SERV_DATA",
        "iETSI_GET_SUBSCR_NUMBER", "iETSI_GET_3G_oSERV_PROF_NEGO", "iETSI_GET_EX_INDICATOR_CTRL"};
    // Walks the export lists instead of the table above, so functions without a row are covered
    // too.
    for (const std::string& bundle : AllBundles()) {
        for (const std::string& symbol : ExportList(bundle)) {
            // The other exports are skipped because they must not be called through the type used
            // below.
            if (symbol[0] != 'i') continue;
            // The checks below do not name the function, so this adds bundle and symbol to their
            // messages.
            SCOPED_TRACE(bundle + " " + symbol);
            // The symbol lookup knows no type. The cast has to match the function's real
            // signature, or the call is undefined.
            const auto in = reinterpret_cast<VTATInFunction>(Bundle(bundle).Symbol(symbol));
            ASSERT_NE(in, nullptr);
            int32_t status = 0;
            // A null pointer is not the same as an empty text: iETSI_SIGNAL_STRENGTH must give 32
            // here, but a cut of length 0 may not give a final status.
            EXPECT_EQ(in(nullptr, &status), nullptr);
            const bool error =
                std::find(errorWithoutText.begin(), errorWithoutText.end(), symbol) != errorWithoutText.end();
            EXPECT_EQ(status, error ? VTATStatusError : VTATStatusNotMine);
        }
    }
}

// The PIN and the password never reach standard output, even with the diagnostic lines on.
TEST(ReplyChecks, SecretCommandsPrintNothing) {
    ::setenv("SKL_AT_TRACE", "1", 1);
    // The commands whose request carries a PIN or a password. The modem may echo the request, so
    // the secret can stand in the reply text that these functions read.
    const std::vector<std::pair<std::string, std::string>> secret{{"at_qualcomm", "QUALCOM_SET_PDP_PASSWORD"},
                                                                  {"at_etsi", "ETSI_SET_PIN"},
                                                                  {"at_etsi", "ETSI_CHANGE_PASSWORD"},
                                                                  {"at_etsi", "ETSI_SET_FACILITY_LOCK"}};
    for (const auto& [bundle, command] : secret) {
        // Each command gets all four replies, 16 pairs in all, so most replies belong to another
        // command. The last one is an echo without any result. Neither a reply that does not fit
        // nor an unfinished one may print its text.
        for (const char* reply :
             {"AT$QCPDPP=1,1,\"s3cr3t\",\"web\"\r\r\nOK\r\n", "AT+CPWD=\"SC\",\"s3cr3t\",\"4321\"\r\r\nERROR\r\n",
              "AT+CLCK=\"SC\",2,\"s3cr3t\"\r\r\n+CLCK: 1\r\n\r\nOK\r\n", "AT+CPIN=\"s3cr3t\"\r"}) {
            ::testing::internal::CaptureStdout();
            int32_t status = 0;
            const Reply record = In(bundle, command, reply, status);
            // The output must be empty, which is stricter than looking for the secret in it: a
            // line with just a status would fail too.
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << bundle << " " << command;
        }
    }
    // The diagnostic lines of other commands do show.
    ::testing::internal::CaptureStdout();
    // Without this counterpart the loop above would also pass if tracing did not work at all.
    int32_t status = 0;
    const Reply record = In("at_etsi", "ETSI_GET_PHONE_FUNCTION", "\r\n+CFUN: 1\r\n\r\nOK\r\n", status);
    // The 1 at the end is the value from +CFUN: 1.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "device function fun:1\n");
    ::unsetenv("SKL_AT_TRACE");
    ::testing::internal::CaptureStdout();
    // The same call, with the variable removed, must be silent. So the variable has to be looked
    // up again after the earlier calls; a setting remembered from the first call would fail here.
    const Reply quiet = In("at_etsi", "ETSI_GET_PHONE_FUNCTION", "\r\n+CFUN: 1\r\n\r\nOK\r\n", status);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
