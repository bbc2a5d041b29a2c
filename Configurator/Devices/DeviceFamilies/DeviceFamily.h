#pragma once
// The device families that catalogue rows give ModemTyp, and what each family does
// differently from the others: one row per family, so that a family's behaviour is read
// in one place. A code that no row names behaves as every other family.
#include <cstdint>

namespace DeviceFamily {

enum Code : int32_t {
    None = 0,            // no device identified
    NokiaCardPhone = 1,  // Nokia card phones and communicators
    NokiaHscsd = 2,      // Nokia HSCSD handsets
    SiemensHscsd = 3,    // Siemens HSCSD handsets and the SENDO X
    MotorolaNec = 4,     // the Motorola L series and the NEC 616
    SiemensGprs = 5,     // Siemens GPRS handsets
    KessinPhone = 6,     // the Kessin phones' default and the Panasonic X70
    PacketData = 8,      // Samsung, BandLuxe and Alcatel devices and the generic data phones
    Motorola = 9,        // Motorola handsets
    // The older Ostran Roamcrest and Marvessa cards, whose band is set by "AT_OSBM".
    OstranRoamcrest = 10,
    UnlistedHandset = 11,
    Philips = 12,
    KessinY123 = 13,
    KessinDataCard = 14,  // the Kessin data cards, the Sierra Wireless AC750 and AC775, the Treo 650
    Novatel = 15,
    PinEcho = 16,           // echoes its PIN command before the "OK"
    SierraWireless3G = 17,  // the AirCards 850 to 881 and the MC87xx modems
    Kessin3G = 18,
    NokiaGprs = 19,
    Ostran3G = 20,
    SiemensSK65 = 21,
    LgTelit = 28,
    Huawei = 29,
    ZTE = 30,
};

// How a roaming-aware operator query of the network service check reads.
enum class RoamingQuery {
    None,        // the plain numeric query
    OstranBand,  // with the card's band, except on the EDGE, Braiden and 3G models
    KessinEbse,  // after "AT*EBSE=4"
    Combined,    // registration state and IMSI with the operator
    // The same, but a Novatel Merlin 3G device id (1503) is asked first, with its longer wait.
    CombinedAfterMerlin,
};

// The form in which a family reports the registered operator ("+cops:").
enum class CopsForm { AsReported, KessinMerlin, Y123 };

// Where the init command's flow-control completion "+IFC=3,1" is added.
enum class FlowControlCompletion { Never, OnInfrared, OffInfrared };

// The manual operator selection's mode 4 ("manual, else automatic") instead of mode 1.
enum class SelectionFallback { Never, Always, UnlessRoamcrestMaxEmea };

struct Traits {
    Code code = None;

    // Probing
    const char* firstInitCommand = "AT";            // after the device was identified
    bool everyErrorCountsAsOk = false;              // the error check turns ERROR into OK
    const char* errorToleratedInCommand = nullptr;  // an ERROR to a command holding it is OK

    // Reply reception
    bool checksExpectedAnswer = false;  // sets a reply aside until the expected answer comes
    bool limitedServiceCounts = false;  // "limited service" counts as no service
    bool waitsForRegistration = false;  // an operator answer without a registered state waits
    bool cmeErrorMeansManual = false;   // a "+CME" operator answer turns to manual selection
    bool waitsOnSearch = false;         // "CIND: 5,0" and "creg: 0,4" are waited past
    bool echoesCommand = false;         // the echo of a command comes before its answer

    // Signal quality (first query, later queries) and its unknown value
    int32_t signalTimeoutMs = 4000;
    int32_t signalAgainTimeoutMs = 4000;
    bool waitsOnUnknownSignal = false;  // a value of 99 is waited on for 5 s

    // Operators and network service
    bool bandCommands = false;                // the card's band is asked and set with "AT_OSBM"
    bool manualRoamingPreference = false;     // the "ManualRoamingPossible" preference applies
    bool manualSelectionOnNoService = false;  // no service turns to manual selection
    RoamingQuery roamingQuery = RoamingQuery::None;
    CopsForm copsForm = CopsForm::AsReported;
    bool quotedNameMeansNumeric = false;  // a quoted name stands for the numeric answer
    bool swapsMncDigits = false;          // reports the MNC's two digits swapped
    bool okBeforeCombinedAnswer = false;  // the combined answer's first "OK" comes first
    const char* automaticSelectionCommand = "AT+cops=0;";
    const char* selectionFirstCommand = "AT";
    SelectionFallback selectionFallback = SelectionFallback::Never;

    // Init command and profile
    int32_t transmissionTimeoutMs = 12000;  // reply time-out of the transmission parameters
    bool messageIndicationPrefix = false;   // the init command starts with "AT+cnmi=1,0;"
    bool takesBearerCommand = false;        // the device class's bearer command joins the tail
    bool bearerTailFirst = false;           // the bearer tail goes before the middle part
    FlowControlCompletion flowControlCompletion = FlowControlCompletion::Never;
    bool qosInInitCommand = false;     // the quality-of-service commands join the init command
    bool wideGprsRow = false;          // the protocol list shows GPRS (4+2)
    const char* captionTimeslot = "";  // the GPRS button's timeslot text
};

// The row of the family; every other code gets the default row.
const Traits& of(int32_t code);

}  // namespace DeviceFamily
