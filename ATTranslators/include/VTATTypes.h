#ifndef VTATTYPES_H
#define VTATTYPES_H
/* The records, status word and command numbers shared by the AT translator bundles and the
 * program that loads them. Every bundle exports, per command, an o-function that turns a request
 * into AT text and an i-function that judges the reply collected so far.
 *
 * Rules every bundle keeps:
 * - An o-function answers a new malloc buffer (the caller frees it with free) and writes
 *   status 2, or answers none with status 8 (not a request, missing or malformed data, a text
 *   field not terminated within its size, a value that may not reach the modem) or 16 (another
 *   command's id).
 * - An i-function never writes into the reply text it is given. It always writes the status;
 *   a reply record and its data record are malloc buffers the caller frees, the data zero-filled
 *   before it is written. No text at all gives 1 unless the command says otherwise.
 * - "ERROR" (also "+CME ERROR:") to a command that sets something gives 32.
 * - Text fields longer than their record field are cut to the field's size minus one.
 * - Diagnostic lines go to standard output only while SKL_AT_TRACE is set, never for the PIN,
 *   password, facility lock and PDP password commands.
 * - No state is kept between calls: any thread may call any function. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define VTAT_STATIC_ASSERT(what, why) static_assert(what, why)
#else
#include <assert.h>
#define VTAT_STATIC_ASSERT(what, why) _Static_assert(what, why)
#endif

#include <stddef.h>

typedef enum VTATMessageKind {
    VTATMessageKindRequest = 1,
    VTATMessageKindReply = 2,
} VTATMessageKind;

/* The request and reply record. Three 32-bit fields and a pointer: 24 bytes on a 64-bit build. */
typedef struct VTATMessage {
    int32_t kind;      /* VTATMessageKind */
    int32_t commandId; /* VTATCommandId */
    int32_t dataSize;  /* bytes of the data record */
    void* data;        /* the command's data record, or none */
} VTATMessage;
VTAT_STATIC_ASSERT(offsetof(VTATMessage, dataSize) == 8 && sizeof(VTATMessage) == (sizeof(void*) == 8 ? 24 : 16),
                   "VTATMessage");

typedef enum VTATStatus {
    VTATStatusNotMine = 1,
    VTATStatusComplete = 2,
    VTATStatusIncomplete = 4,
    VTATStatusNotRequest = 8,
    VTATStatusWrongCommand = 16,
    VTATStatusError = 32,
} VTATStatus;

typedef enum VTATCommandId {
    ETSI_SIGNAL_STRENGTH = 1,
    ETSI_PIN_REQUEST = 3,
    ETSI_SET_PIN = 4,
    ETSI_REQ_MANUFACTURE_ID = 6,
    ETSI_REQ_MODEL_ID = 7,
    ETSI_REQ_REVISION_ID = 8,
    ETSI_REQ_PRODUCT_SERIAL_NUM_ID = 9,
    ETSI_REQ_INT_MOBILE_SUBSC_ID = 12,
    ETSI_SET_BEARER_SERVICE_TYPE = 20,
    ETSI_GET_BEARER_SERVICE_TYPE = 21,
    ETSI_SET_HSCSD_NONTRANS_CALL_CONF = 36,
    ETSI_GET_HSCSD_NONTRANS_CALL_CONF = 37,
    ETSI_SET_NETWORK_REG = 56,
    ETSI_GET_NETWORK_REG = 57,
    ETSI_SET_PLMN_SELECTION = 59,
    ETSI_GET_PLMN_SELECTION = 60,
    ETSI_GET_EX_PLMN_SELECTION = 61,
    ETSI_SET_FACILITY_LOCK = 62,
    ETSI_SET_UNSTRUCT_SUPP_SERV_DATA = 85,
    ETSI_SET_PHONE_FUNCTION = 109,
    ETSI_GET_PHONE_FUNCTION = 110,
    ETSI_GET_INDICATOR_CTRL = 123,
    ETSI_GET_EX_INDICATOR_CTRL = 124,
    ETSI_RESTRICT_SIM_ACCESS = 141,
    ETSI_GET_3G_oSERV_PROF_NEGO = 183,
    ETSI_GET_SUBSCR_NUMBER = 211,
    ETSI_CHANGE_PASSWORD = 213,
    ETSI_SET_REP_MOB_TERM_ERROR = 304,
    ETSI_GET_REP_MOB_TERM_ERROR = 305,

    ITU_REQ_MANUFACTURER_ID = 224,
    ITU_REQ_MODEL_ID = 225,
    ITU_REQ_PRODUCT_SERIAL_NUM_ID = 227,
    ITU_SET_LOCAL_FLOW_CTRL = 248,
    ITU_GET_LOCAL_FLOW_CTRL = 249,

    VT_ITU_BASIC = 5,
    VT_PLAIN_RAW = 307,

    NOVATEL_SET_PREF_ACT = 286,
    NOVATEL_GET_PREF_CUR_ACT = 287,
    HUAWEI_SET_SYS_CONF_REF_SET = 314,
    HUAWEI_GET_SYS_CONF_REF_SET = 315,
    ZTE_SET_NET_SEL_MOD = 316,
    ZTE_GET_NET_SEL_MOD = 318,
    QUALCOM_SET_PDP_PASSWORD = 337,
    KS_GET_NETWORK_CAPABILITY = 349,
    KS_GET_E2GPSCTL = 350,
    KS_SET_E2GPSCTL = 351,

    /* Commands whose functions are exported empty: numbers of our own, above every other. */
    ETSI_SET_DEF_PDP_CONTEXT = 1001,
    ETSI_GET_DEF_PDP_CONTEXT = 1002,
    ETSI_GET_FACILITY_LOCK = 1003,
    ZTE_DISP_OPER = 1004,
    VT_HEART_BEAT = 1005,
} VTATCommandId;

/* The exported function pair of a command. */
typedef char* (*VTATOutFunction)(const VTATMessage* request, int32_t* status);
typedef VTATMessage* (*VTATInFunction)(const char* reply, int32_t* status);

/* Basic V.250 settings: a mask selecting which of the 21 values are sent (see
 * GenericITUCtrl2String for the bit of each). */
typedef struct VTATITUCtrl {
    uint32_t mask;
    int32_t values[21];
} VTATITUCtrl;
VTAT_STATIC_ASSERT(sizeof(VTATITUCtrl) == 88, "VTATITUCtrl");

/* ---- at_etsi: requests ---- */

typedef struct VTATSetPin {
    char pin[255];
    char newPin[255]; /* empty: none */
} VTATSetPin;
VTAT_STATIC_ASSERT(offsetof(VTATSetPin, newPin) == 255, "VTATSetPin");

/* ETSI_SET_NETWORK_REG and ETSI_SET_REP_MOB_TERM_ERROR: the setting, when a record is given. */
typedef struct VTATSetting {
    int32_t value;
} VTATSetting;

typedef struct VTATSetPhoneFunction {
    int32_t fun;
    int32_t rst;
    uint32_t flags; /* bit 1: rst given */
} VTATSetPhoneFunction;

/* ETSI_GET_PLMN_SELECTION's reply. */
typedef struct VTATPlmnSelection {
    int32_t mode;
    int32_t format;
    char oper[256];
    int32_t accessTechnology;
} VTATPlmnSelection;
VTAT_STATIC_ASSERT(offsetof(VTATPlmnSelection, accessTechnology) == 264 && sizeof(VTATPlmnSelection) == 268,
                   "VTATPlmnSelection");

typedef struct VTATSetPlmnSelection {
    VTATPlmnSelection selection;
    uint32_t flags; /* bit 0 mode, 1 format, 2 operator, 3 access technology given */
} VTATSetPlmnSelection;
VTAT_STATIC_ASSERT(offsetof(VTATSetPlmnSelection, flags) == 268, "VTATSetPlmnSelection");

/* ETSI_SET_BEARER_SERVICE_TYPE's request (flags: bit 1 name, bit 2 connection element given)
 * and ETSI_GET_BEARER_SERVICE_TYPE's reply (flags zero). */
typedef struct VTATBearerServiceType {
    int32_t speed;
    int32_t name;
    int32_t connectionElement;
    uint32_t flags;
} VTATBearerServiceType;
VTAT_STATIC_ASSERT(sizeof(VTATBearerServiceType) == 16, "VTATBearerServiceType");

typedef struct VTATSetHscsdConf {
    int32_t values[4]; /* air interface rate, receive timeslots, top receive timeslots, codings */
    uint32_t flags;    /* bit 1: two, bit 2: three, bit 3: four values given */
} VTATSetHscsdConf;

typedef struct VTATHscsdConf {
    int32_t values[4];
} VTATHscsdConf;

typedef struct VTATRestrictSimAccess {
    int32_t command;
    int32_t fileId;
} VTATRestrictSimAccess;

/* ETSI_CHANGE_PASSWORD: the request is the record up to result; the reply carries the result
 * (1 on "OK", else -1) and zero elsewhere. */
typedef struct VTATChangePassword {
    char facility[16];
    char oldPassword[128];
    char newPassword[128];
    int32_t result;
} VTATChangePassword;
VTAT_STATIC_ASSERT(offsetof(VTATChangePassword, newPassword) == 144 && offsetof(VTATChangePassword, result) == 272 &&
                       sizeof(VTATChangePassword) == 276,
                   "VTATChangePassword");

/* ETSI_SET_FACILITY_LOCK: the request is the record up to status; the reply carries the status
 * of "+CLCK:" and zero elsewhere. */
typedef struct VTATFacilityLock {
    char facility[128];
    int32_t mode;
    int32_t unused;
    char password[132]; /* empty: none */
    int32_t status;
} VTATFacilityLock;
VTAT_STATIC_ASSERT(offsetof(VTATFacilityLock, password) == 136 && offsetof(VTATFacilityLock, status) == 268 &&
                       sizeof(VTATFacilityLock) == 272,
                   "VTATFacilityLock");

/* ETSI_SET_UNSTRUCT_SUPP_SERV_DATA: the request is n, string and scheme; the reply carries
 * string, scheme and m. */
typedef struct VTATUnstructSuppServData {
    int32_t n;
    char string[512]; /* empty: none */
    int32_t dataCodingScheme;
    int32_t m;
} VTATUnstructSuppServData;
VTAT_STATIC_ASSERT(offsetof(VTATUnstructSuppServData, dataCodingScheme) == 516 &&
                       offsetof(VTATUnstructSuppServData, m) == 520 && sizeof(VTATUnstructSuppServData) == 524,
                   "VTATUnstructSuppServData");

/* ---- at_etsi: replies ---- */

typedef struct VTATSignalStrength {
    int32_t signal;       /* percent, -1 when not known */
    int32_t bitErrorRate; /* scaled alike, -1 when not known */
} VTATSignalStrength;

typedef struct VTATPinState {
    int32_t state; /* 0 unknown, 1 READY, 2 SIM PIN, ... 16 PH-CORP PUK */
} VTATPinState;

typedef struct VTATNetworkReg {
    int32_t n;
    int32_t stat;
    int32_t reserved[2];
} VTATNetworkReg;
VTAT_STATIC_ASSERT(sizeof(VTATNetworkReg) == 16, "VTATNetworkReg");

typedef struct VTATPhoneFunction {
    int32_t fun;
} VTATPhoneFunction;

typedef struct VTATOperatorEntry {
    int32_t status;
    char longName[1024];
    char shortName[255];
    char numericName[257];
    int32_t accessTechnology;
} VTATOperatorEntry;
VTAT_STATIC_ASSERT(offsetof(VTATOperatorEntry, shortName) == 1028 && offsetof(VTATOperatorEntry, numericName) == 1283 &&
                       offsetof(VTATOperatorEntry, accessTechnology) == 1540 && sizeof(VTATOperatorEntry) == 1544,
                   "VTATOperatorEntry");

#define VTAT_OPERATOR_ENTRIES 255
typedef struct VTATOperatorList {
    VTATOperatorEntry entries[VTAT_OPERATOR_ENTRIES];
} VTATOperatorList;
VTAT_STATIC_ASSERT(sizeof(VTATOperatorList) == 393720, "VTATOperatorList");

typedef struct VTATReportMobTermError {
    int32_t n;
} VTATReportMobTermError;

typedef struct VTATImsi {
    char imsi[128];
} VTATImsi;

/* The identification answers of at_etsi and at_itu, and at_vt's raw reply. */
typedef struct VTATText {
    char text[2048];
} VTATText;

typedef struct VTATSimAccessReply {
    char reserved[1045];
    char response[1207];
    int32_t sw1;
    int32_t sw2;
} VTATSimAccessReply;
VTAT_STATIC_ASSERT(offsetof(VTATSimAccessReply, sw1) == 2252 && sizeof(VTATSimAccessReply) == 2260,
                   "VTATSimAccessReply");

typedef struct VTATIndicatorValues {
    int32_t values[16];
} VTATIndicatorValues;

typedef struct VTATSubscriberNumber {
    char alpha[1024];
    char number[1024];
    int32_t speed;
    int32_t type;
    int32_t service;
    int32_t itc;
} VTATSubscriberNumber;
VTAT_STATIC_ASSERT(offsetof(VTATSubscriberNumber, speed) == 2048 && sizeof(VTATSubscriberNumber) == 2064,
                   "VTATSubscriberNumber");

typedef struct VTAT3GQos {
    int32_t contextId;
    int32_t trafficClass;
    int32_t maxBitrateUp;
    int32_t maxBitrateDown;
    int32_t guaranteedBitrateUp;
    int32_t guaranteedBitrateDown;
    int32_t deliveryOrder;
    int32_t maxSduSize;
    char sduErrorRatio[255];
    char residualBitErrorRatio[257];
    int32_t deliveryOfErroneousSdus; /* -1 when not given */
    int32_t transferDelay;           /* -1 when not given */
    int32_t trafficHandlingPriority; /* -1 when not given */
} VTAT3GQos;
VTAT_STATIC_ASSERT(offsetof(VTAT3GQos, residualBitErrorRatio) == 287 && offsetof(VTAT3GQos, deliveryOfErroneousSdus) == 544 &&
                       sizeof(VTAT3GQos) == 556,
                   "VTAT3GQos");

/* ---- at_itu ---- */

typedef struct VTATSetLocalFlowCtrl {
    int32_t dceByDte;
    int32_t dteByDce;
    uint32_t flags; /* bit 1: the second method given */
} VTATSetLocalFlowCtrl;

typedef struct VTATLocalFlowCtrl {
    int32_t dceByDte;
    int32_t dteByDce;
    int32_t reserved[2];
} VTATLocalFlowCtrl;
VTAT_STATIC_ASSERT(sizeof(VTATLocalFlowCtrl) == 16, "VTATLocalFlowCtrl");

/* ---- at_ks ---- */

typedef struct VTATIndicatorRange {
    char name[64];
    uint32_t lowest;
    uint32_t highest;
} VTATIndicatorRange;

#define VTAT_INDICATOR_RANGES 16
typedef struct VTATIndicatorRanges {
    VTATIndicatorRange entries[VTAT_INDICATOR_RANGES];
} VTATIndicatorRanges;
VTAT_STATIC_ASSERT(sizeof(VTATIndicatorRanges) == 1152, "VTATIndicatorRanges");

typedef struct VTATNetworkCapability {
    int32_t values[3];
} VTATNetworkCapability;

typedef struct VTATE2GpsCtl {
    int32_t mode;
    int32_t fixInterval;
    int32_t third;
} VTATE2GpsCtl;

/* ---- at_novatel ---- */

typedef struct VTATSetPrefAct {
    int32_t mode;
    int32_t domain;
} VTATSetPrefAct;

typedef struct VTATPrefCurAct {
    int32_t mode;
    int32_t domain;
    int32_t state;
    int32_t reserved;
} VTATPrefCurAct;

/* ---- at_huawei: request and reply ---- */

typedef struct VTATSysConfig {
    int32_t mode;
    int32_t acquisitionOrder;
    uint32_t band; /* bit mask, sent and read in hexadecimal */
    int32_t roaming;
    int32_t serviceDomain;
} VTATSysConfig;
VTAT_STATIC_ASSERT(sizeof(VTATSysConfig) == 20, "VTATSysConfig");

/* ---- at_zte: request and reply ---- */

typedef struct VTATNetSelMode {
    int32_t cmMode;
    int32_t netSelMode;
    int32_t prefAcq;
} VTATNetSelMode;

/* ---- at_qualcomm: request and reply ---- */

typedef struct VTATPdpPassword {
    int32_t contextId;
    int32_t authType; /* 0: none, the texts are not sent */
    char first[255];  /* the password */
    char second[257]; /* the user name */
    int32_t result;   /* reply: 10001 on "OK", 10000 on "ERROR" */
} VTATPdpPassword;
VTAT_STATIC_ASSERT(offsetof(VTATPdpPassword, second) == 263 && offsetof(VTATPdpPassword, result) == 520 &&
                       sizeof(VTATPdpPassword) == 524,
                   "VTATPdpPassword");

/* ---- The helpers every bundle exports ---- */

/* "AT", then the command text of each value whose mask bit is set, in record order, then line
 * feed and carriage return; a new 1024-byte buffer the caller frees. */
char* GenericITUCtrl2String(const VTATITUCtrl* control);
/* 1 when the POSIX extended regular expression matches anywhere in the text, else 0 (also when
 * it does not compile). */
int match(const char* text, const char* pattern);
/* Copies the source without one pair of double quotes that begins and ends it (at_etsi, at_ks
 * and at_qualcomm only). The destination holds the source's length plus one. */
char* strcpyQu(char* destination, const char* source);

#undef VTAT_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

#endif
