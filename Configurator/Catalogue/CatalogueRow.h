#pragma once
// The catalogue's row model: ordered tests on the device's identity texts, each with its
// ordered writes into the modem parameter set, run by one small engine. The maker tables
// are data in this form, so each row reads like a line of the device list.
#include "DeviceFamily.h"
#include "ModemParameterSet.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace Catalogue {

// The identity text a test looks at; Port0 is entry 0 of the port list (the description
// of the chosen port).
enum class Source { MODEL, FIRMWARE, BRAND, Port_Name, Port0 };

// A test on the identity: case-insensitive substring tests, combined; or a named check.
struct Test {
    enum class Kind { Always, AnyOf, AllOf, Any, Not, Check };
    Kind kind = Kind::Always;
    Source source = Source::MODEL;
    QStringList texts{};        // AnyOf: the source contains one of them
    std::vector<Test> parts{};  // AllOf: every part holds; Any: one part holds; Not: parts[0] does not
    bool (*check)() = nullptr;  // Check: a named test of its own (firmware age, model class)
};

// The members a write can set; DeviceKey, Choice and Hook are forms of write.
// clang-format off
enum class Field {
    Modem_Name, ModemInitString, ModemTyp, Modem_Baud, XOn, CTS, DTR, GSM_Typ, COPS, CPIN,
    CSQ, Roaming, Force_OPS_Num, OPS_Manually, CBST7, OPS_Count_max, MGF, index_list,
    Modem_found, GDCONT_CID, GDIAL, GDCONT_PDP_Type, GDCONT_PDP_ADDR, GDCONT_D_COMP,
    GDCONT_H_COMP, GQMIN, GQREQ, xDMA, CIMI, cfun,
    QosUsed,    // bUsed of both quality-of-service records
    DeviceKey,  // App.mPhone.sklDev.DeviceId from a "DEVICE_" key
    mModemID, edge_class, mModemMaxHSDPASpeed, mResetSequence, mGSM_Type, mModemPrettyName,
    App_mPhone, // a new device model made from App.mPhone takes its place
    Choice,     // the writes of one branch, by a test
    Hook,       // a named irregular write
};
// clang-format on

// Values computed at the moment of the write.
enum class Derived {
    DialFromCid,  // "*99***" + GDCONT_CID + "#"
    QuotedEmpty,  // QM + QM: an empty quoted address
    TwoCommas,    // K + K: an empty address field
    CurrentGSM_Typ,
    MODEL_ADD,   // the prefix followed by GlobalsAndUtils::MODEL_ADD
    AfterMODEL,  // the prefix followed by what MODEL holds after its first "MODEL=", else MODEL
};
struct Computed {
    Derived what;
    QString prefix;
};
struct Mask {
    uint32_t bits;  // index_list = CONST_SPEED::ConvertToList(bits)
};

struct Write;
struct Choice {
    Test test;
    std::vector<Write> then;
    std::vector<Write> otherwise{};
};

struct Write {
    using Value =
        std::variant<std::monostate, QString, int32_t, bool, Mask, ModemParameterSet::QosClasses, Computed,
                     std::shared_ptr<const Choice>, void (*)(ModemParameterSet&), ModemParameterSet::ModelFactory>;
    Field field;
    Value value;

    Write(Field f, const char* text) : field(f), value(QString::fromUtf8(text)) {}
    Write(Field f, int32_t number) : field(f), value(number) {}
    Write(Field f, bool flag) : field(f), value(flag) {}
    Write(Field f, Value v) : field(f), value(std::move(v)) {}
};
using Writes = std::vector<Write>;

// What a procedure does when none of its rows holds, or when a row that ends it is taken.
enum class NoRow {
    Accept,          // the defaults written so far stand
    NothingWritten,  // it returns without a write
    Unsupported,     // the device is refused with the unsupported-device message
};

// A row, or a family: its test, its writes (a family's defaults), its member rows tried
// in order once the test holds, a family's tail written after whichever member, and a
// second chain of members tried after the tail. A row that is taken ends the procedure
// the way `ending` says: Accept keeps what was written.
struct Row {
    QString id;
    Test test;
    Writes writes{};
    std::vector<Row> members{};
    Writes tail{};
    std::vector<Row> afterTail{};
    NoRow ending = NoRow::Accept;
};

struct Procedure {
    QString name;
    Writes makerDefaults{};  // before the first test
    std::vector<Row> rows{};
    Writes commonTail{};  // after the row, whichever row (or none) held
    NoRow noRow = NoRow::Unsupported;
};

enum class CatalogueOutcome {
    Recognised,     // Modem_found 1
    NotRecognised,  // nothing written; probing reports its failure
    Unsupported,    // refused: one message, one quit, Modem_found 0
};

bool Holds(const Test& test);
// A display name taken from device or file text, without its control characters: the
// name goes into profiles, exports and log lines.
QString PlainName(QString text);
void Apply(const Writes& writes, ModemParameterSet& set);
// Runs a procedure on the set: maker defaults, the first row that holds, the common
// tail; Unsupported and NotRecognised leave the set as it came.
CatalogueOutcome Run(const Procedure& procedure, ModemParameterSet& set);

// Building blocks of the tables
inline Test Always() { return {}; }
inline Test AnyOf(Source source, QStringList texts) {
    return {Test::Kind::AnyOf, source, std::move(texts), {}, nullptr};
}
inline Test Has(const char* text) { return AnyOf(Source::MODEL, {QString::fromUtf8(text)}); }
inline Test HasAny(QStringList texts) { return AnyOf(Source::MODEL, std::move(texts)); }
inline Test AllOf(std::vector<Test> parts) { return {Test::Kind::AllOf, Source::MODEL, {}, std::move(parts), nullptr}; }
inline Test Any(std::vector<Test> parts) { return {Test::Kind::Any, Source::MODEL, {}, std::move(parts), nullptr}; }
inline Test Not(Test part) { return {Test::Kind::Not, Source::MODEL, {}, {std::move(part)}, nullptr}; }
inline Test Check(bool (*check)()) { return {Test::Kind::Check, Source::MODEL, {}, {}, check}; }

// Named checks of the port the device was found on.
bool OnIrDA();            // an infrared port
bool OnInterfaceKind5();  // interface kind 5 (a port tagged "USB05")

inline Write ConvertToList(uint32_t bits) { return {Field::index_list, Write::Value(Mask{bits})}; }
inline Write DeviceKey(const char* key) { return {Field::DeviceKey, key}; }
inline Write Qos(Field record, ModemParameterSet::QosClasses classes) { return {record, Write::Value(classes)}; }
inline Write Compute(Field field, Derived what, const char* prefix = "") {
    return {field, Write::Value(Computed{what, QString::fromUtf8(prefix)})};
}
inline Write If(Test test, Writes then, Writes otherwise = {}) {
    return {
        Field::Choice,
        Write::Value(std::make_shared<const Choice>(Choice{std::move(test), std::move(then), std::move(otherwise)}))};
}
inline Write Hook(void (*hook)(ModemParameterSet&)) { return {Field::Hook, Write::Value(hook)}; }
// App.mPhone := a new device model made from it; its shown name starts empty.
inline Write NewModel(ModemParameterSet::ModelFactory make) { return {Field::App_mPhone, Write::Value(make)}; }
// A row's own writes followed by named shared blocks.
template <typename... Blocks>
Writes Join(Writes first, const Blocks&... blocks) {
    (first.insert(first.end(), blocks.begin(), blocks.end()), ...);
    return first;
}

}  // namespace Catalogue
