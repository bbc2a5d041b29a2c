// Checks over every write of every table: device keys exist, transmission-mode lists
// parse, quality-of-service classes lie in their ranges, values fit their members.
#include "CONST_SPEED.h"
#include "CatalogueFixture.h"
#include "CatalogueTables.h"
#include "SKLDev.h"

namespace {

using namespace Catalogue;

// Flattens a table into one list of writes, so that a single loop can check them all without
// matching any device. The list holds pointers into the table and is valid only as long as the
// procedure lives.
class CatalogueInvariantsTest : public CatalogueFixture {
  protected:
    static void collect(const Writes& writes, std::vector<const Write*>& out) {
        for (const Write& w : writes) {
            // Both branches are collected, whichever a device would take, and then the choice
            // itself. Nested choices are reached by recursion: the Siemens EF row gives the EF81
            // name, the EF91 name, the inner choice and last the outer one.
            if (const auto* choice = std::get_if<std::shared_ptr<const Choice>>(&w.value); choice && *choice) {
                collect((*choice)->then, out);
                collect((*choice)->otherwise, out);
            }
            out.push_back(&w);
        }
    }
    static void collect(const std::vector<Row>& rows, std::vector<const Write*>& out) {
        for (const Row& row : rows) {
            collect(row.writes, out);
            // Members are rows themselves, so this calls the same overload again and follows
            // groups to any depth.
            collect(row.members, out);
            collect(row.tail, out);
        }
    }
    static std::vector<const Write*> allWrites(const Procedure& p) {
        std::vector<const Write*> out;
        collect(p.makerDefaults, out);
        collect(p.rows, out);
        collect(p.commonTail, out);
        return out;
    }
};

// A transmission-mode list: numbers 0 to 20 separated by ";", the last one optionally
// followed by ";".
bool modeListParses(const QString& list) {
    QStringList parts = list.split(QLatin1Char(';'));
    // Drops one empty part at the end: "0;10;17;" splits into four parts and keeps three. An empty
    // part in the middle stays and fails the number check below.
    if (!parts.isEmpty() && parts.back().isEmpty()) parts.pop_back();
    for (const QString& part : parts) {
        bool ok = false;
        const int mode = part.toInt(&ok);
        if (!ok || mode < 0 || mode > 20) return false;
    }
    // An empty text gives a single empty part, which was removed above, so it is rejected here.
    return !parts.isEmpty();
}

bool qosInRange(const ModemParameterSet::QosClasses& c) {
    // The mean class 19 of the data-card rows is outside the standard's 0-18 and 31;
    // it is what those devices are configured with.
    const bool mean = (c[4] >= 0 && c[4] <= 18) || c[4] == 31 || c[4] == 19;
    // The first four classes have upper limits of 3, 4, 5 and 9. The record {3, 4, 5, 9, 19}
    // reaches each of them and passes through the exception for 19.
    return c[0] >= 0 && c[0] <= 3 && c[1] >= 0 && c[1] <= 4 && c[2] >= 0 && c[2] <= 5 && c[3] >= 0 && c[3] <= 9 && mean;
}

TEST_F(CatalogueInvariantsTest, EveryWriteOfEveryTable) {
    const SKLDev table;
    const QStringList speeds{"9600", "19200", "38400", "57600", "115200", "230400", "460800"};
    for (const Procedure* procedure : AllCatalogues()) {
        const std::string name = procedure->name.toStdString();
        const auto writes = allWrites(*procedure);
        // Without this a table with no writes would pass, because the loop below would check
        // nothing.
        ASSERT_FALSE(writes.empty()) << name;
        for (const Write* w : writes) {
            const std::string what = name + " field " + std::to_string(static_cast<int>(w->field));
            if (w->field == Field::DeviceKey) {
                const QString key = std::get<QString>(w->value);
                EXPECT_NO_THROW(table.Value(key)) << what << " " << key.toStdString();
            }
            if (w->field == Field::index_list) {
                // A mode list is stored either as a bit mask or as ready text; the mask is
                // converted first, so both forms go through the same parser.
                if (const auto* mask = std::get_if<Mask>(&w->value)) {
                    // Modes 0 to 20 need 21 bits, so a higher bit would stand for a mode outside
                    // the list.
                    EXPECT_LT(mask->bits, 1u << 21) << what;
                    EXPECT_TRUE(modeListParses(CONST_SPEED::ConvertToList(static_cast<int32_t>(mask->bits)))) << what;
                } else {
                    EXPECT_TRUE(modeListParses(std::get<QString>(w->value))) << what;
                }
            }
            // Chosen by the kind of value and not by field, which covers the minimum and the
            // request alike.
            if (const auto* classes = std::get_if<ModemParameterSet::QosClasses>(&w->value)) {
                EXPECT_TRUE(qosInRange(*classes)) << what;
            }
            if (w->field == Field::Modem_Baud) {
                EXPECT_TRUE(speeds.contains(std::get<QString>(w->value))) << what;
            }
            // The branches of a choice are in the list as writes of their own and are checked
            // there.
            if (w->field == Field::Choice || w->field == Field::Hook) continue;
            // The value is of its member's kind.
            ModemParameterSet scratch = ModemParameterSet::Capture();
            // Each write is applied alone to a new capture that is not committed, so one write
            // cannot hide or cause a failure in the next.
            EXPECT_NO_THROW(Apply({*w}, scratch)) << what;
        }
    }
}

}  // namespace
