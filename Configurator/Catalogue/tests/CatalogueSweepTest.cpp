// A sweep over the rows of the phone makers' tables (the Kessin one included): for each row, a device whose identity
// is made of that row's own test strings (and those of the families around it) reaches the
// row, unless the device list itself says that an earlier row takes such a device. A row
// that a typing slip or a wrong order has hidden shows up here.
#include "CatalogueFixture.h"
#include "CatalogueTables.h"

#include <set>

namespace {

using namespace Catalogue;
namespace G = GlobalsAndUtils;

// Identity texts that make a test hold.
struct Identity {
    QString model, firmware, brand;
};
Identity operator+(const Identity& a, const Identity& b) {
    auto joined = [](const QString& x, const QString& y) { return x.isEmpty() ? y : y.isEmpty() ? x : x + ' ' + y; };
    return {joined(a.model, b.model), joined(a.firmware, b.firmware), joined(a.brand, b.brand)};
}

// Every identity made of the test's strings: one per alternative, the parts of an "all of"
// combined; a "not" adds nothing but another maker's name where it excludes a brand, and a
// named check adds nothing.
std::vector<Identity> alternatives(const Test& test) {
    switch (test.kind) {
    case Test::Kind::AnyOf: {
        std::vector<Identity> out;
        for (const QString& text : test.texts) {
            Identity one;
            (test.source == Source::FIRMWARE ? one.firmware
             : test.source == Source::BRAND  ? one.brand
                                             : one.model) = text;
            out.push_back(one);
        }
        return out;
    }
    case Test::Kind::AllOf: {
        std::vector<Identity> out{{}};
        for (const Test& part : test.parts) {
            std::vector<Identity> next;
            for (const Identity& sofar : out)
                for (const Identity& alt : alternatives(part)) next.push_back(sofar + alt);
            out = next;
        }
        return out;
    }
    case Test::Kind::Any: {
        std::vector<Identity> out;
        for (const Test& part : test.parts)
            for (const Identity& alt : alternatives(part)) out.push_back(alt);
        return out;
    }
    case Test::Kind::Not:
        if (test.parts.front().source == Source::BRAND) return {{{}, {}, QStringLiteral("ANOTHER MAKER")}};
        return {{}};
    default: return {{}};
    }
}

// The ids of the rows the identity takes: the row, then its members, level by level.
void walk(const std::vector<Row>& rows, QStringList& taken) {
    for (const Row& row : rows) {
        if (!Holds(row.test)) continue;
        taken << row.id;
        walk(row.members, taken);
        walk(row.afterTail, taken);
        return;
    }
}
QStringList taken(const Procedure& procedure, const Identity& identity, const QString& brand) {
    G::MODEL = identity.model;
    G::FIRMWARE = identity.firmware;
    G::BRAND = identity.brand.isEmpty() ? brand : identity.brand;
    QStringList path;
    walk(procedure.rows, path);
    return path;
}

class CatalogueSweepTest : public CatalogueFixture {
  protected:
    // A top row is reached by each of its alternatives, a member by at least one of its
    // alternatives inside the identities that reach its family.
    void sweep(const Procedure& procedure, const QString& brand, const std::vector<Row>& rows,
               const std::vector<Identity>& around, const QStringList& path, bool top,
               const std::set<std::string>& shadows) {
        for (const Row& row : rows) {
            const std::string id = procedure.name.toStdString() + " " + row.id.toStdString();
            std::vector<Identity> reaching;
            for (const Identity& outer : around)
                for (const Identity& alt : alternatives(row.test)) {
                    const Identity identity = outer + alt;
                    const QStringList got = taken(procedure, identity, brand);
                    if (got.mid(0, path.size() + 1) == QStringList(path) << row.id) {
                        reaching.push_back(identity);
                    } else if (top) {
                        const std::string shadow = id + " by \"" + identity.model.toStdString() + "\"";
                        EXPECT_TRUE(shadows.count(shadow)) << shadow << " takes " << got.join(" / ").toStdString();
                    }
                }
            if (!top) {
                if (reaching.empty()) {
                    EXPECT_TRUE(shadows.count(id)) << id << " is reached by none of its test strings";
                } else {
                    EXPECT_FALSE(shadows.count(id)) << id << " is listed but reached";
                }
            }
            const QStringList inner = QStringList(path) << row.id;
            sweep(procedure, brand, row.members, reaching, inner, false, shadows);
            sweep(procedure, brand, row.afterTail, reaching, inner, false, shadows);
        }
    }
    void sweep(const Procedure& procedure, const char* brand, const std::set<std::string>& shadows) {
        sweep(procedure, QString::fromLatin1(brand), procedure.rows, {{}}, {}, true, shadows);
    }
};

TEST_F(CatalogueSweepTest, EveryRowOfThePhoneTablesIsReachedByItsOwnTestStrings) {
    sweep(SiemensCatalogue(), "SIEMENS", {});
    // "Nokia 6234: family A, never family C".
    sweep(NokiaCatalogue(), "NOKIA", {"Nokia 22 by \"6234\""});
    sweep(MotorolaCatalogue(), "MOTOROLA", {});
    sweep(SamsungCatalogue(), "SAMSUNG", {});
    sweep(LGCatalogue(), "LG ELECTRONICS", {});
    sweep(PhilipsCatalogue(), "PHILIPS", {});
    sweep(PanasonicCatalogue(), "PANASONIC", {});
    sweep(NECCatalogue(), "NEC", {});
    sweep(SENDOCatalogue(), "SENDO", {});
    sweep(TelitCatalogue(), "QUALCOMM INCORPORATED", {});
    sweep(KessinCatalogue(), "KESSIN", {});
}

}  // namespace
