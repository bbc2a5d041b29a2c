/*
 * Fills a ModemParameterSet by walking a table of rows, each with a test and a list of writes. Run
 * applies the maker's defaults, lets the first matching row and its nested members write over
 * them, then applies the common tail, so later writes win. Tests look at the texts and flags in
 * GlobalsAndUtils, not at the set being filled. The value of each write is checked against its
 * field at run time, and a wrong kind throws.
 */
#include "CatalogueRow.h"

#include "App.h"
#include "CONST_SPEED.h"
#include "GlobalsAndUtils.h"
#include "RuntimeExceptions.h"
#include "klPhone.h"

namespace Catalogue {

namespace {

const QString& sourceText(Source source) {
    switch (source) {
    case Source::MODEL: return GlobalsAndUtils::MODEL;
    case Source::FIRMWARE: return GlobalsAndUtils::FIRMWARE;
    case Source::BRAND: return GlobalsAndUtils::BRAND;
    case Source::Port_Name: return GlobalsAndUtils::Port_Name;
    case Source::Port0: {
        // Static because the function returns a reference, which must stay valid when the port
        // list is empty.
        static const QString none;
        return GlobalsAndUtils::Port.isEmpty() ? none : GlobalsAndUtils::Port.front();
    }
    }
    return GlobalsAndUtils::MODEL;
}

// Together with flagMember and numberMember this maps a field to the member it fills. Null means
// the field is of another kind and apply tries the next table, so a new plain field must be
// entered in one of the three or writing it throws.
QString ModemParameterSet::*textMember(Field field) {
    switch (field) {
    case Field::Modem_Name: return &ModemParameterSet::Modem_Name;
    case Field::ModemInitString: return &ModemParameterSet::ModemInitString;
    case Field::Modem_Baud: return &ModemParameterSet::Modem_Baud;
    case Field::GSM_Typ: return &ModemParameterSet::GSM_Typ;
    case Field::MGF: return &ModemParameterSet::MGF;
    case Field::index_list: return &ModemParameterSet::index_list;
    case Field::GDCONT_CID: return &ModemParameterSet::GDCONT_CID;
    case Field::GDIAL: return &ModemParameterSet::GDIAL;
    case Field::GDCONT_PDP_Type: return &ModemParameterSet::GDCONT_PDP_Type;
    case Field::GDCONT_PDP_ADDR: return &ModemParameterSet::GDCONT_PDP_ADDR;
    case Field::GDCONT_D_COMP: return &ModemParameterSet::GDCONT_D_COMP;
    case Field::GDCONT_H_COMP: return &ModemParameterSet::GDCONT_H_COMP;
    case Field::mResetSequence: return &ModemParameterSet::mResetSequence;
    case Field::mGSM_Type: return &ModemParameterSet::mGSM_Type;
    case Field::mModemPrettyName: return &ModemParameterSet::mModemPrettyName;
    default: return nullptr;
    }
}

bool ModemParameterSet::*flagMember(Field field) {
    switch (field) {
    case Field::XOn: return &ModemParameterSet::XOn;
    case Field::CTS: return &ModemParameterSet::CTS;
    case Field::DTR: return &ModemParameterSet::DTR;
    case Field::COPS: return &ModemParameterSet::COPS;
    case Field::CPIN: return &ModemParameterSet::CPIN;
    case Field::CSQ: return &ModemParameterSet::CSQ;
    case Field::Roaming: return &ModemParameterSet::Roaming;
    case Field::Force_OPS_Num: return &ModemParameterSet::Force_OPS_Num;
    case Field::OPS_Manually: return &ModemParameterSet::OPS_Manually;
    case Field::CBST7: return &ModemParameterSet::CBST7;
    case Field::xDMA: return &ModemParameterSet::xDMA;
    case Field::CIMI: return &ModemParameterSet::CIMI;
    case Field::cfun: return &ModemParameterSet::cfun;
    case Field::QosUsed: return &ModemParameterSet::QosUsed;
    default: return nullptr;
    }
}

int32_t ModemParameterSet::*numberMember(Field field) {
    switch (field) {
    case Field::ModemTyp: return &ModemParameterSet::ModemTyp;
    case Field::OPS_Count_max: return &ModemParameterSet::OPS_Count_max;
    case Field::Modem_found: return &ModemParameterSet::Modem_found;
    case Field::mModemID: return &ModemParameterSet::mModemID;
    case Field::edge_class: return &ModemParameterSet::edge_class;
    case Field::mModemMaxHSDPASpeed: return &ModemParameterSet::mModemMaxHSDPASpeed;
    default: return nullptr;
    }
}

// Values are worked out when the write is reached, from what the set holds by then. With
// GDCONT_CID "1" the dial string becomes "*99***1#", so the CID has to be written before the dial
// string.
QString computed(const Computed& c, const ModemParameterSet& set) {
    switch (c.what) {
    case Derived::DialFromCid: return QStringLiteral("*99***") + set.GDCONT_CID + QStringLiteral("#");
    case Derived::QuotedEmpty: return GlobalsAndUtils::QM + GlobalsAndUtils::QM;
    case Derived::TwoCommas: return GlobalsAndUtils::K + GlobalsAndUtils::K;
    case Derived::CurrentGSM_Typ: return set.GSM_Typ;
    case Derived::MODEL_ADD: return PlainName(c.prefix + GlobalsAndUtils::MODEL_ADD);
    case Derived::AfterMODEL: {
        const QString& model = GlobalsAndUtils::MODEL;
        const QString marker = QStringLiteral("MODEL=");
        const qsizetype at = model.indexOf(marker, 0, Qt::CaseInsensitive);
        // The text after the marker gets the prefix: "Model=E220" with prefix "X " gives "X E220".
        // Without the marker the whole model text is used and the prefix is left out.
        return PlainName(at < 0 ? model : c.prefix + model.mid(at + marker.size()));
    }
    }
    return {};
}

// Being noreturn, it lets apply use a value directly after its check.
[[noreturn]] void mismatch(const Write& write) {
    throw rb::TypeMismatchException(
        QStringLiteral("catalogue write %1 has a value of the wrong kind").arg(static_cast<int>(write.field)));
}

// Fields that need more than an assignment are handled in the switch; the rest fall through to the
// member tables.
void apply(const Write& write, ModemParameterSet& set) {
    const Write::Value& v = write.value;
    switch (write.field) {
    case Field::Choice: {
        const auto* choice = std::get_if<std::shared_ptr<const Choice>>(&v);
        if (!choice || !*choice) mismatch(write);
        // The chosen branch is a full list of writes, so choices can nest. The test is evaluated
        // when the write is reached.
        Apply(Holds((*choice)->test) ? (*choice)->then : (*choice)->otherwise, set);
        return;
    }
    case Field::Hook: {
        const auto* hook = std::get_if<void (*)(ModemParameterSet&)>(&v);
        if (!hook || !*hook) mismatch(write);
        (*hook)(set);
        return;
    }
    case Field::App_mPhone: {
        const auto* make = std::get_if<ModemParameterSet::ModelFactory>(&v);
        if (!make || !*make) mismatch(write);
        set.newModel = *make;
        // Choosing a model drops any name set earlier, so a write of mModemPrettyName has to come
        // after this one in the list.
        set.mModemPrettyName.clear();
        return;
    }
    case Field::DeviceKey: {
        const auto* key = std::get_if<QString>(&v);
        if (!key) mismatch(write);
        // Looked up through the current phone, so App::mPhone and its sklDev must be set before a
        // catalogue with this write runs.
        set.DeviceId = App::mPhone->sklDev->Value(*key);
        return;
    }
    case Field::GQMIN:
    case Field::GQREQ: {
        const auto* classes = std::get_if<ModemParameterSet::QosClasses>(&v);
        if (!classes) mismatch(write);
        (write.field == Field::GQMIN ? set.GQMIN : set.GQREQ) = *classes;
        return;
    }
    default: break;
    }
    // A text field takes a plain string or a computed one. A Mask is accepted for index_list only,
    // where it is expanded into a list of speeds.
    if (auto member = textMember(write.field)) {
        if (const auto* text = std::get_if<QString>(&v))
            set.*member = *text;
        else if (const auto* c = std::get_if<Computed>(&v))
            set.*member = computed(*c, set);
        else if (const auto* mask = std::get_if<Mask>(&v); mask && write.field == Field::index_list)
            set.*member = CONST_SPEED::ConvertToList(static_cast<int32_t>(mask->bits));
        else
            mismatch(write);
    } else if (auto member = flagMember(write.field)) {
        const auto* flag = std::get_if<bool>(&v);
        if (!flag) mismatch(write);
        set.*member = *flag;
    } else if (auto member = numberMember(write.field)) {
        const auto* number = std::get_if<int32_t>(&v);
        if (!number) mismatch(write);
        set.*member = *number;
    } else {
        mismatch(write);
    }
}

// Tries the rows in order: the row taken (a family counts once its gate holds, and the
// member it took when that one ends the procedure), null when none held.
const Row* applyFirst(const std::vector<Row>& rows, ModemParameterSet& set) {
    for (const Row& row : rows) {
        // The first row whose test holds settles the search, even if none of its members match;
        // later rows are not tried.
        if (!Holds(row.test)) continue;
        Apply(row.writes, set);
        // Members run after the family's own writes and can override them. One that ends the
        // procedure is passed up at once, skipping the tail; an accepted one lets the family go
        // on.
        if (const Row* member = applyFirst(row.members, set); member && member->ending != NoRow::Accept) return member;
        Apply(row.tail, set);
        if (const Row* member = applyFirst(row.afterTail, set); member && member->ending != NoRow::Accept)
            return member;
        // Points into the caller's table, so it is valid only as long as the procedure's rows are.
        return &row;
    }
    return nullptr;
}

}  // namespace

// Empty lists follow the usual logic: AllOf holds with no parts, AnyOf and Any do not. Not looks
// only at its first part and fails without one, and a missing check function counts as false.
bool Holds(const Test& test) {
    switch (test.kind) {
    case Test::Kind::Always: return true;
    case Test::Kind::AnyOf: {
        const QString& text = sourceText(test.source);
        for (const QString& part : test.texts)
            if (text.contains(part, Qt::CaseInsensitive)) return true;
        return false;
    }
    case Test::Kind::AllOf:
        for (const Test& part : test.parts)
            if (!Holds(part)) return false;
        return true;
    case Test::Kind::Any:
        for (const Test& part : test.parts)
            if (Holds(part)) return true;
        return false;
    case Test::Kind::Not: return !test.parts.empty() && !Holds(test.parts.front());
    case Test::Kind::Check: return test.check && test.check();
    }
    return false;
}

QString PlainName(QString text) {
    // Strips control characters such as line ends, so "E220\r\n" becomes "E220"; spaces stay.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

void Apply(const Writes& writes, ModemParameterSet& set) {
    for (const Write& write : writes) apply(write, set);
}

bool OnIrDA() { return GlobalsAndUtils::IrDA; }
bool OnInterfaceKind5() { return GlobalsAndUtils::SchnittstellenGeraet == 5; }

CatalogueOutcome Run(const Procedure& procedure, ModemParameterSet& set) {
    // A full copy taken before the defaults, so that a rejected device leaves the caller's set
    // exactly as it came in.
    const ModemParameterSet entry = set;
    Apply(procedure.makerDefaults, set);
    const Row* taken = applyFirst(procedure.rows, set);
    // With no matching row the procedure's own setting decides; otherwise it is the ending of the
    // row or member that was taken.
    switch (taken ? taken->ending : procedure.noRow) {
    case NoRow::Accept: break;
    case NoRow::NothingWritten: set = entry; return CatalogueOutcome::NotRecognised;
    case NoRow::Unsupported: set = entry; return CatalogueOutcome::Unsupported;
    }
    Apply(procedure.commonTail, set);
    // Acceptance alone is not enough: some write must have left Modem_found at 1. If not, the
    // result is NotRecognised but the writes stay, unlike the two endings above that restore the
    // set.
    return set.Modem_found == 1 ? CatalogueOutcome::Recognised : CatalogueOutcome::NotRecognised;
}

}  // namespace Catalogue
