/*
 * Finds the behaviour row of a device family by a linear search over a constant table. A row
 * states just the fields in which its family departs from the defaults in Traits, and C++ requires
 * these designators to follow the declaration order of that struct. The result is a reference to a
 * table row or to one shared default row. Both have static storage, so the reference stays valid
 * while the program runs, and nothing is copied or changed.
 */
#include "DeviceFamily.h"

#include <array>

namespace DeviceFamily {
namespace {

// Fields a row leaves out keep the defaults of Traits, the behaviour of every other family.
constexpr std::array kRows{
    Traits{.code = NokiaHscsd, .flowControlCompletion = FlowControlCompletion::OnInfrared},
    Traits{.code = MotorolaNec, .everyErrorCountsAsOk = true},
    Traits{.code = SiemensGprs, .wideGprsRow = true, .captionTimeslot = "4+2"},
    Traits{.code = KessinPhone, .copsForm = CopsForm::KessinMerlin, .captionTimeslot = "3+1"},
    Traits{.code = OstranRoamcrest,
           .checksExpectedAnswer = true,
           .signalTimeoutMs = 9000,
           .signalAgainTimeoutMs = 9000,
           .bandCommands = true,
           .manualRoamingPreference = true,
           .roamingQuery = RoamingQuery::OstranBand,
           .automaticSelectionCommand = "AT_OSBM?;+COPS=3,2;+cops=0;",
           .selectionFirstCommand = "ATI3",
           .selectionFallback = SelectionFallback::Always,
           .transmissionTimeoutMs = 9000,
           .messageIndicationPrefix = true,
           .qosInInitCommand = true,
           .wideGprsRow = true,
           .captionTimeslot = "4+2"},
    Traits{.code = Philips, .swapsMncDigits = true},
    Traits{.code = KessinY123,
           .firstInitCommand = "AT*EBSE=4",
           .checksExpectedAnswer = true,
           .roamingQuery = RoamingQuery::KessinEbse,
           .copsForm = CopsForm::Y123},
    Traits{.code = KessinDataCard,
           .firstInitCommand = "AT+CMEE=0",
           .checksExpectedAnswer = true,
           .cmeErrorMeansManual = true,
           .waitsOnSearch = true,
           .signalTimeoutMs = 15000,
           .manualSelectionOnNoService = true,
           .roamingQuery = RoamingQuery::CombinedAfterMerlin,
           .okBeforeCombinedAnswer = true,
           .automaticSelectionCommand = "AT+COPS=0;+COPS=3,2;",
           .takesBearerCommand = true},
    Traits{.code = Novatel,
           .checksExpectedAnswer = true,
           .limitedServiceCounts = true,
           .waitsOnUnknownSignal = true,
           .manualSelectionOnNoService = true,
           .copsForm = CopsForm::KessinMerlin,
           .quotedNameMeansNumeric = true,
           .takesBearerCommand = true,
           .bearerTailFirst = true},
    Traits{.code = PinEcho, .echoesCommand = true},
    Traits{.code = SierraWireless3G,
           .errorToleratedInCommand = "UARTOnly",
           .cmeErrorMeansManual = true,
           .roamingQuery = RoamingQuery::Combined,
           .takesBearerCommand = true},
    Traits{.code = NokiaGprs, .flowControlCompletion = FlowControlCompletion::OffInfrared},
    Traits{.code = Ostran3G,
           .checksExpectedAnswer = true,
           .limitedServiceCounts = true,
           .signalTimeoutMs = 15000,
           .signalAgainTimeoutMs = 15000,
           .manualSelectionOnNoService = true,
           .roamingQuery = RoamingQuery::OstranBand,
           .selectionFirstCommand = "ATI3",
           .selectionFallback = SelectionFallback::UnlessRoamcrestMaxEmea,
           .messageIndicationPrefix = true,
           .takesBearerCommand = true,
           .qosInInitCommand = true},
    Traits{.code = SiemensSK65, .captionTimeslot = "4+2"},
    Traits{.code = Huawei,
           .errorToleratedInCommand = "^SYSCFG",
           .roamingQuery = RoamingQuery::CombinedAfterMerlin,
           .takesBearerCommand = true},
    Traits{.code = ZTE,
           .waitsForRegistration = true,
           .roamingQuery = RoamingQuery::CombinedAfterMerlin,
           .takesBearerCommand = true},
};

// Its code stays None, so a caller cannot read the requested code back from it: of(Motorola)
// returns a row with code 0, not 9, with the command "AT" and signal time-outs of 4000 ms.
constexpr Traits kOther{};

}  // namespace

// The parameter is a plain integer, so numbers outside the enumeration are accepted and end in the
// default row, not in an error. For 20 the result is the Ostran3G row, with 15000 ms for both
// signal time-outs.
const Traits& of(int32_t code) {
    // The first match wins, so a code may stand in one row only; a second row for it would never
    // be read. The loop variable must stay a reference, because returning a copy made in the loop
    // would leave the caller with a dangling one.
    for (const Traits& row : kRows)
        if (row.code == code) return row;
    // Reached for None too, so a caller needs no test for an unidentified device.
    return kOther;
}

}  // namespace DeviceFamily
