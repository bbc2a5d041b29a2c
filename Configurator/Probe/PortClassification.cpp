/*
 * Looks up a port entry in an ordered table of texts and returns the interface kind and line
 * settings of the first row that hits.
 */
#include "PortClassification.h"

#include <vector>

namespace PortClassification {
namespace {

struct Row {
    std::vector<const char*> texts;
    Kind kind;
};

const std::vector<Row>& rows() {
    static const QString fast = QStringLiteral("115200");
    // Values follow the member order of Kind: the "JADE" row means kind 6, CTS on and 115200 baud,
    // with XOn, DTR and IrDA left alone. Row order matters: "USB Serial USB03" contains "SER" too,
    // but gets kind 7 from the earlier row.
    static const std::vector<Row> table = {
        {{"CP20"}, {1, true, {}, {}, {}, {}}},       {{"JADE", "BandLuxe"}, {6, true, {}, {}, {}, fast}},
        {{"01-Ctrl"}, {6, true, {}, {}, {}, fast}},  {{"MUXA"}, {6, true, {}, {}, {}, fast}},
        {{"PCS0"}, {11, false, {}, true, {}, {}}},   {{"USB01"}, {2, false, {}, {}, {}, {}}},
        {{"USB02"}, {2, true, {}, {}, {}, {}}},      {{"USB03"}, {7, true, {}, {}, {}, {}}},
        {{"USB04"}, {4, true, {}, {}, {}, {}}},      {{"USB05"}, {5, true, {}, {}, {}, {}}},
        {{"USB06"}, {3, true, {}, {}, {}, {}}},      {{"USB07"}, {7, false, true, {}, {}, {}}},
        {{"USB08"}, {7, true, true, false, {}, {}}}, {{"USB09"}, {2, true, {}, {}, {}, {}}},
        {{"USB10"}, {2, false, true, true, {}, {}}}, {{"IRPT"}, {8, false, true, {}, true, {}}},
        {{"SER"}, {9, false, true, {}, true, {}}},   {{"BTP1"}, {9, true, false, {}, false, {}}},
    };
    return table;
}

}  // namespace

std::optional<Kind> Classify(const QString& entry) {
    for (const Row& row : rows())
        for (const char* text : row.texts)
            if (entry.contains(QLatin1String(text), Qt::CaseInsensitive)) return row.kind;
    return std::nullopt;
}

}  // namespace PortClassification
