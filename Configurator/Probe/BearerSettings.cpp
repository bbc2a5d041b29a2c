/*
 * Turns a mode number, a device family and an interface kind into a caption, a command tail and an
 * optional middle part. circuitSwitched answers mode 0 by itself and looks the other modes up in a
 * constant table, where fits decides whether a row applies. Numbers without rows end in a plain
 * data call. Callers ask handles first, because 17 to 19 have no rows here and would otherwise end
 * in that plain call too.
 */
#include "BearerSettings.h"

#include "DeviceFamily.h"

#include <initializer_list>
#include <vector>

namespace BearerSettings {
namespace {

using namespace DeviceFamily;

// Only5 accepts interface kind 5 alone, Not5 accepts every other kind, and Any leaves the
// interface out of the decision.
enum class Kind { Any, Only5, Not5 };

struct Family {
    int32_t modemTyp;
    // The default lets a table entry such as {NokiaGprs} stand for the family on every interface.
    Kind kind = Kind::Any;
};

struct Row {
    int32_t mode;
    std::vector<Family> families;  // empty: every other family
    const char* tail;
    // A null pointer and an empty string differ: null leaves the previous middle part in force,
    // while "" replaces it with nothing.
    const char* middle;  // nullptr: the middle part stays as it was
};

// Within one mode the first row whose family (and interface kind) fits applies; the last
// row of each mode takes every other family. The multislot fall-back's middle part is a
// bare "X1": a carriage return there would split the init command in two.
const std::vector<Row>& rows() {
    // Built once, on the first call, and constant afterwards. A new mode needs a closing row with
    // an empty family list, and special rows must stand above it or they are never reached. Where
    // a family appears with Only5 in one row, a Not5 row of the same mode covers its other
    // interfaces.
    static const std::vector<Row> table = {
        {1, {{NokiaCardPhone}, {NokiaHscsd}}, "X1&S0+IFC=3,1;+CBST=14;+CHSN=2,0", "E1"},
        {1, {{SiemensHscsd}, {KessinPhone}, {KessinY123}}, "X1+CBST=14;+CHSN=2,0", "E1"},
        {1, {{SiemensGprs}}, "X1+CBST=14", "E1"},
        {1, {{NokiaGprs}}, "X1&S0+CBST=14;+CHSN=2,0", "E1"},
        {1, {}, "X1", "X1"},
        {2, {{NokiaCardPhone}, {NokiaHscsd, Kind::Only5}}, "X1&S0+IFC=3,1;+CBST=16;+CHSN=4,0", "E1"},
        {2, {{NokiaHscsd, Kind::Not5}, {NokiaGprs}}, "X1&S0+CBST=16;+CHSN=4,0", "E1"},
        {2, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=16;+CHSN=4,0", "E1"},
        {2, {}, "X1", "X1"},
        {3, {{NokiaCardPhone}, {NokiaHscsd, Kind::Only5}}, "X1&S0+IFC=3,1;+CBST=16;+CHSN=6,0", "E1"},
        {3, {{NokiaHscsd, Kind::Not5}, {NokiaGprs}}, "X1&S0+CBST=16;+CHSN=6,0", "E1"},
        {3, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=16;+CHSN=6,0", "E1"},
        {3, {{KessinPhone}}, "X1+CBST=16;+CHSN=4,0", "E1"},
        {3, {}, "X1", "X1"},
        {4, {{NokiaCardPhone}, {NokiaHscsd}, {NokiaGprs}}, "X1&S0+IFC=3,1;+CBST=81;+CHSN=2,0", "E1"},
        {4, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=79;+CHSN=2,0", "E1"},
        {4, {{SiemensGprs}}, "X1+CBST=75", "E1"},
        {4, {{KessinPhone}}, "X1+CBST=80;+CHSN=2,0", "E1"},
        {4, {{Ostran3G}}, "X1+CBST=75", nullptr},
        {4, {}, "X1", "X1"},
        {5, {{NokiaCardPhone}, {NokiaHscsd}, {NokiaGprs}}, "X1&S0+IFC=3,1;+CBST=81;+CHSN=4,0", "E1"},
        {5, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=81;+CHSN=4,0", "E1"},
        {5, {}, "X1", "X1"},
        {6, {{NokiaCardPhone}, {NokiaHscsd}, {NokiaGprs}}, "X1&S0+IFC=3,1;+CBST=81;+CHSN=6,0", "E1"},
        {6, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=81;+CHSN=6,0", "E1"},
        {6, {{KessinPhone}}, "X1+CBST=80;+CHSN=4,0", "E1"},
        {6, {}, "X1", "X1"},
        {7, {{NokiaCardPhone}, {NokiaGprs}}, "X1&S0+CBST=50;+CHSN=2,0", "E1"},
        {7, {{NokiaHscsd}}, "X1&S0+IFC=3,1;+CBST=50;+CHSN=2,0", "E1"},
        {7, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=50;+CHSN=2,0", "E1"},
        {7, {}, "X1", "X1"},
        {8, {{NokiaCardPhone}, {NokiaHscsd}}, "X1&S0+CBST=50;+CHSN=4,0", "E1"},
        {8, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=50;+CHSN=4,0", "E1"},
        {8, {{NokiaGprs}}, "X1&S0+CBST=50;+CHSN=3,0", "E1"},
        {8, {}, "X1", "X1"},
        {9, {{NokiaCardPhone}, {NokiaHscsd, Kind::Only5}}, "X1&S0+IFC=3,1;+CBST=50;+CHSN=6,0", "E1"},
        {9, {{NokiaHscsd, Kind::Not5}, {NokiaGprs}}, "X1&S0+CBST=50;+CHSN=6,0", "E1"},
        {9, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=51;+CHSN=6,0", "E1"},
        {9, {}, "X1", "X1"},
        {10, {{NokiaCardPhone}, {NokiaGprs}}, "X1&S0+CBST=71", "E1"},
        {10, {{NokiaHscsd}}, "X1&S0+IFC=3,1;+CBST=71", "E1"},
        {10, {{SiemensHscsd}, {SiemensGprs}, {KessinY123}}, "X1+CBST=71", "E1"},
        {10, {{OstranRoamcrest}, {Ostran3G}}, "X1+CBST=71", nullptr},
        {10, {}, "X1", "X1"},
        {11, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=16;+CHSN=4,0", "E1"},
        {11, {}, "X1", "X1"},
        {12, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=16;+CHSN=7,0", "E1"},
        {12, {}, "X1", "X1"},
        {13, {{SiemensHscsd}}, "X1+CBST=83;+CHSN=4,0", "E1"},
        {13, {{KessinY123}}, "X1+CBST=81;+CHSN=4,0", "E1"},
        {13, {}, "X1", "X1"},
        {14, {{SiemensHscsd}}, "X1+CBST=83;+CHSN=7,0", "E1"},
        {14, {{KessinY123}}, "X1+CBST=81;+CHSN=7,0", "E1"},
        {14, {}, "X1", "X1"},
        {15, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=51;+CHSN=4,0", "E1"},
        {15, {}, "X1", ""},
        {16, {{SiemensHscsd}, {KessinY123}}, "X1+CBST=51;+CHSN=7,0", "E1"},
        {16, {}, "X1", ""},
    };
    return table;
}

// Mode 10 is absent because its caption contains localised text, which the caller inserts. Numbers
// without a caption give a null string, which circuitSwitched replaces in its plain fallback.
QString multislotCaption(int32_t mode) {
    switch (mode) {
    case 1: return QStringLiteral("Analog (V.34 1+1) ");
    case 2: return QStringLiteral("Analog (V.34 2+2)");
    case 3: return QStringLiteral("Analog (V.34 3+1)");
    case 4: return QStringLiteral("ISDN (V.110 1+1) ");
    case 5: return QStringLiteral("ISDN (V.110 2+2)");
    case 6: return QStringLiteral("ISDN (V.110 3+1)");
    case 7: return QStringLiteral("ISDN (V.120 1+1)");
    case 8: return QStringLiteral("ISDN (V.120 2+2)");
    case 9: return QStringLiteral("ISDN (V.120 3+1)");
    case 11: return QStringLiteral("Analog (V.34 3+2)");
    case 12: return QStringLiteral("Analog (V.34 4+1)");
    case 13: return QStringLiteral("ISDN (V.110 3+2)");
    case 14: return QStringLiteral("ISDN (V.110 4+1)");
    case 15: return QStringLiteral("ISDN (V.120 3+2)");
    case 16: return QStringLiteral("ISDN (V.120 4+1)");
    default: return {};
    }
}

bool fits(const Row& row, const Inputs& in) {
    if (row.families.empty()) return true;
    for (const Family& f : row.families) {
        if (f.modemTyp != in.modemTyp) continue;
        if (f.kind == Kind::Any) return true;
        // Compares two yes-or-no answers: whether 5 is demanded and whether it is present. In mode
        // 2 with NokiaHscsd on interface 3, the Only5 row fails (true against false) and the Not5
        // row fits (false against false), which gives the tail without "+IFC=3,1". A mismatch
        // moves on to the next entry and does not reject the row at once.
        if ((f.kind == Kind::Only5) == (in.interfaceKind == 5)) return true;
    }
    return false;
}

}  // namespace

// Negative numbers pass the first comparison and numbers from 20 up pass the second, so -1 and 20
// are handled but 18 is not.
bool handles(int32_t mode) { return mode < 17 || mode > 19; }

Result circuitSwitched(const Inputs& in) {
    Result r;
    // Mode 0 has no table rows because its tail depends on the phone's abilities, not on its
    // family.
    if (in.mode == 0) {
        r.caption = QStringLiteral("Analog ") + in.text150 + QStringLiteral(" (V.32) 9600 bps");
        // For an xDMA phone the tail stays empty, so not even "X1" is sent.
        if (!in.xDMA) r.tail = in.cbst7 ? QStringLiteral("X1+CBST=7") : QStringLiteral("X1");
        r.middle = QStringLiteral("E1");
        return r;
    }
    if (in.mode == 10)
        r.caption = QStringLiteral("ISDN ") + in.text150 + QStringLiteral(" (V.110) 9600 bps");
    else
        r.caption = multislotCaption(in.mode);
    for (const Row& row : rows()) {
        if (row.mode != in.mode || !fits(row, in)) continue;
        r.tail = QString::fromLatin1(row.tail);
        // When the row has no middle part the optional stays unset, which tells the caller to keep
        // the one it has. The last rows of modes 15 and 16 set it to an empty string, which clears
        // it.
        if (row.middle) r.middle = QString::fromLatin1(row.middle);
        return r;
    }
    // Any value without a mode of its own is run as a plain 9600 bit/s data call.
    r.caption = in.text150 + QStringLiteral(" 9600 bps V.32");
    // Reached only when no row has this mode, since each mode in the table ends with a row that
    // fits every family.
    r.tail = QStringLiteral("X1");
    r.middle = QStringLiteral("E1");
    return r;
}

}  // namespace BearerSettings
