/*
 * Carries the modem parameters from the program-wide variables into an XML tree and back, with one
 * table deciding the element names, their order and the variable behind each. Export walks that
 * table, turns each value into text by its type and then calls Import, which walks the tree and
 * looks each element up in the same table. The table holds addresses, so both directions work on
 * the live variables. Both quality-of-service records must exist before Export, while Import
 * passes over the classes of a missing one.
 */
#include "Prop2Xml.h"

#include "GSM_QA_PROFILE.h"
#include "GlobalsAndUtils.h"
#include "Text.h"

#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

namespace G = GlobalsAndUtils;

// A class field of one of the two quality-of-service records.
struct QosClass {
    // The address of the shared pointer, not of the record, so a record replaced later is still
    // the one reached. It has to be tested for null before it is followed.
    std::shared_ptr<GSM_QA_PROFILE>* record;
    int32_t GSM_QA_PROFILE::*field;
};

using Value = std::variant<QString*, int32_t*, bool*, QosClass>;

struct Row {
    const char* name;
    Value value;
};

// The document's elements in their order.
std::vector<Row> rows() {
    using P = GSM_QA_PROFILE;
    // An entry added here is written and read without further code as long as its type is one of
    // Value's.
    return {
        {"Port_Name", &G::Port_Name},
        {"Modem_Name", &G::Modem_Name},
        {"ModemInitString", &G::ModemInitString},
        {"ModemTyp", &G::ModemTyp},
        {"Modem_Baud", &G::Modem_Baud},
        {"CSQ", &G::CSQ},
        {"CPIN", &G::CPIN},
        {"COPS", &G::COPS},
        {"GSM_Typ", &G::GSM_Typ},
        {"MGF", &G::MGF},
        {"index_list", &G::index_list},
        {"Modem_found", &G::Modem_found},
        {"GDCONT_CID", &G::GDCONT_CID},
        {"GDIAL", &G::GDIAL},
        {"GDCONT_PDP_Type", &G::GDCONT_PDP_Type},
        {"GDCONT_PDP_ADDR", &G::GDCONT_PDP_ADDR},
        {"GDCONT_D_COMP", &G::GDCONT_D_COMP},
        {"GDCONT_H_COMP", &G::GDCONT_H_COMP},
        {"GQMIN_PRECE", QosClass{&G::GQMIN, &P::PRECE}},
        {"GQMIN_DELAY", QosClass{&G::GQMIN, &P::DELAY}},
        {"GQMIN_RELIA", QosClass{&G::GQMIN, &P::RELIA}},
        {"GQMIN_PEAK", QosClass{&G::GQMIN, &P::PEAK}},
        {"GQMIN_MEAN", QosClass{&G::GQMIN, &P::MEAN}},
        {"GQREQ_PRECE", QosClass{&G::GQREQ, &P::PRECE}},
        {"GQREQ_DELAY", QosClass{&G::GQREQ, &P::DELAY}},
        {"GQREQ_RELIA", QosClass{&G::GQREQ, &P::RELIA}},
        {"GQREQ_PEAK", QosClass{&G::GQREQ, &P::PEAK}},
        {"GQREQ_MEAN", QosClass{&G::GQREQ, &P::MEAN}},
    };
}

}  // namespace

QString Prop2Xml::bool2string(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString Prop2Xml::int2string(int32_t value) { return QString::number(value); }

// "1" and "2" read as true, "0" and "-1" as false, so a flag written by bool2string comes back
// unchanged.
bool Prop2Xml::string2bool(const QString& text) { return rb::Val(text) > 0; }

int32_t Prop2Xml::string2int(const QString& text) { return rb::ValInt(text); }

void Prop2Xml::Export() {
    if (!G::GQMIN || !G::GQREQ) return;
    rb::XmlNode root = AppendChild(CreateElement(QStringLiteral("root")));
    rb::XmlNode config = root.AppendChild(CreateElement(QStringLiteral("config")));
    for (const Row& row : rows()) {
        const QString text = std::visit(
            [](auto value) -> QString {
                using T = decltype(value);
                // A type added to Value needs a branch of its own, since the last one treats
                // whatever is left as a QosClass.
                if constexpr (std::is_same_v<T, QString*>)
                    return *value;
                else if constexpr (std::is_same_v<T, int32_t*>)
                    return int2string(*value);
                else if constexpr (std::is_same_v<T, bool*>)
                    return bool2string(*value);
                else
                    return int2string((**value.record).*value.field);
            },
            row.value);
        rb::XmlNode element = config.AppendChild(CreateElement(QString::fromLatin1(row.name)));
        element.AppendChild(CreateTextNode(text));
    }
    // The values come back through their text here: a PEAK of 9 goes out as "9" and is set to 9
    // again.
    Import();
}

void Prop2Xml::Import() {
    // config is expected as the first child of root, which is how Export builds the tree.
    const rb::XmlNode config = DocumentElement().FirstChild();
    const std::vector<Row> table = rows();
    for (int i = 0; i < config.ChildCount(); ++i) {
        const rb::XmlNode child = config.Child(i);
        const QString name = child.LocalName();
        // An empty text node may not be kept: such an element reads as the empty text.
        const rb::XmlNode textNode = child.FirstChild();
        const QString text = textNode ? textNode.Value() : QString();
        for (const Row& row : table) {
            if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) != 0) continue;
            std::visit(
                [&text](auto value) {
                    using T = decltype(value);
                    if constexpr (std::is_same_v<T, QString*>)
                        *value = text;
                    else if constexpr (std::is_same_v<T, int32_t*>)
                        *value = string2int(text);
                    else if constexpr (std::is_same_v<T, bool*>)
                        *value = string2bool(text);
                    else if (*value.record)
                        (**value.record).*value.field = string2int(text);
                },
                row.value);
            // The table's names are distinct, so no later row could match.
            break;
        }
    }
}
