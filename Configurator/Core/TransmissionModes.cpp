// GlobalsAndUtils::Config_Index_List: the transmission-mode table and the rows the protocol
// list offers.
#include "GlobalsAndUtils.h"
#include "Text.h"

namespace GlobalsAndUtils {

namespace {

// The 17 fixed modes plus the GPRS row, whose text depends on the modem family.
constexpr int kRows = 18;

// Mode order; the display position is the second field.
const char* const kModeRows[kRows - 1] = {
    "00;00;Analog Standard GSM (V.32) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up;",
    "01;01;Analog (V.34) \u2022 (1+1) max. 14.4 kbps Down / max. 14.4 kbps Up",
    "02;02;Analog (V.34) \u2022 (2+2) max. 28.8 kbps Down / max. 28.8 kbps Up",
    "03;03;Analog (V.34) \u2022 (3+1) max. 28.8 kbps Down / max. 14.4 kbps Up",
    "04;07;ISDN (V.110) \u2022 (1+1) max. 14.4 kbps Down / max. 14.4 kbps Up",
    "05;08;ISDN (V.110) \u2022 (2+2) max. 28.8 kbps Down / max. 28.8 kbps Up",
    "06;09;ISDN (V.110) \u2022 (3+1) max. 38.4 kbps Down / max. 14.4 kbps Up",
    "07;12;ISDN (V.120) \u2022 (1+1) max. 14.4 kbps Down / max. 14.4 kbps Up",
    "08;13;ISDN (V.120) \u2022 (2+2) max. 28.8 kbps Down / max. 28.8 kbps Up",
    "09;14;ISDN (V.120) \u2022 (3+1) max. 43.2 kbps Down / max. 14.4 kbps Up",
    "10;06;ISDN Standard GSM (V.110) \u2022 (1+1) 9.6 kbps Down / 9.6 kbps Up",
    "11;04;Analog (V.34) \u2022 (3+2) max. 43.2 kbps Down / max. 28.8 kbps Up",
    "12;05;Analog (V.34) \u2022 (4+1) max. 57.6 kbps Down / max. 14.4 kbps Up",
    "13;10;ISDN (V.110) \u2022 (3+2) max. 43.2 kbps Down / max. 28.8 kbps Up",
    "14;11;ISDN (V.110) \u2022 (4+1) max. 57.6 kbps Down / max. 14.4 kbps Up",
    "15;15;ISDN (V.120) \u2022 (3+2) max. 43.2 kbps Down / max. 28.8 kbps Up",
    "16;16;ISDN (V.120) \u2022 (4+1) max. 57.6 kbps Down / max. 14.4 kbps Up",
};
const char* const kGprsRowWide = "17;17;GPRS \u2022 (4+2) max. 52.8 kbps Down / max. 26.4 kbps Up";
const char* const kGprsRowNarrow = "17;17;GPRS \u2022 (4+1) max. 52,8 kbps Down / max. 13,2 kbps Up";

}  // namespace

// Needs index_list and Family() set beforehand. Builds Param_Array in mode order, then
// Param_Select as the offered rows in display order, with the first two fields swapped so that
// sorting by text sorts by position.
void Config_Index_List() {
    Param_Array = QStringList(kRows);
    for (int i = 0; i < kRows - 1; ++i) Param_Array[i] = QString::fromUtf8(kModeRows[i]);
    Param_Array[kRows - 1] = QString::fromUtf8(Family().wideGprsRow ? kGprsRowWide : kGprsRowNarrow);

    Param_Select = QStringList(kRows);
    Param_Select_Shadow = QStringList(kRows);
    // k names the next field of index_list to match and moves only on a match, so the list must be
    // ascending. With fields 0, 1, 4 the rows 0, 1 and 4 match and k ends at 4; with 4, 1 the loop
    // is past row 1 when that field comes up.
    int k = 1;
    for (int i = 0; i < kRows; ++i) {
        const QString& row = Param_Array[i];
        if (rb::ValInt(rb::NthField(index_list, SK, k)) == i) {
            // Mode 4 becomes position 07, mode 04, then its label. The leading zeros matter: as
            // text, 10 would sort before 7.
            Param_Select[i] = rb::NthField(row, QStringLiteral(";"), 2) + SK +
                              rb::NthField(row, QStringLiteral(";"), 1) + SK +
                              rb::NthField(row, QStringLiteral(";"), 3) + SK;
            ++k;
        } else {
            // Sorts behind the rows that start with a digit, so the cut after the sort removes it.
            Param_Select[i] = QStringLiteral("zzz");
        }
        Param_Select_Shadow[i] = Param_Select[i];
    }
    Param_Select.sort();
    Param_Select_Shadow.sort();
    // k - 1 is the number of matched rows, 3 for the fields 0, 1, 4.
    Param_Select = Param_Select.mid(0, k - 1);
    Param_Select_Shadow = Param_Select_Shadow.mid(0, k - 1);
}

}  // namespace GlobalsAndUtils
