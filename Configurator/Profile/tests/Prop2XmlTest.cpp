// The modem parameters document: its shape, its reading back after real probes of the
// modem simulator's devices and after values of every kind, and the rules of its reading.
#include "Eingabe.h"
#include "GSM_QA_PROFILE.h"
#include "Prop2Xml.h"
#include "PushButton.h"
#include "SimulatedCard.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

using namespace profiletest;
namespace G = GlobalsAndUtils;

// Order counts here: expectShape compares this list with the children of config by position, and
// the tests address elements by the same index, for example 3 for ModemTyp, 5 for CSQ, 11 for
// Modem_found and 18 for GQMIN_PRECE. An element added or moved shifts those numbers and has to
// move in values() as well.
const QStringList kElements{"Port_Name",
                            "Modem_Name",
                            "ModemInitString",
                            "ModemTyp",
                            "Modem_Baud",
                            "CSQ",
                            "CPIN",
                            "COPS",
                            "GSM_Typ",
                            "MGF",
                            "index_list",
                            "Modem_found",
                            "GDCONT_CID",
                            "GDIAL",
                            "GDCONT_PDP_Type",
                            "GDCONT_PDP_ADDR",
                            "GDCONT_D_COMP",
                            "GDCONT_H_COMP",
                            "GQMIN_PRECE",
                            "GQMIN_DELAY",
                            "GQMIN_RELIA",
                            "GQMIN_PEAK",
                            "GQMIN_MEAN",
                            "GQREQ_PRECE",
                            "GQREQ_DELAY",
                            "GQREQ_RELIA",
                            "GQREQ_PEAK",
                            "GQREQ_MEAN"};

// The 28 values in the document's order, as text.
QStringList values() {
    const auto n = [](int32_t v) { return QString::number(v); };
    // The snapshot spells flags as words while the document holds 1 and 0, so this list serves to
    // compare the globals before and after a call, not to compare them with the document's text.
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    // Dereferences the record, so both quality records must be set before values() is called.
    // bUsed is left out because it is no element of the document.
    const auto qos = [&n](const std::shared_ptr<GSM_QA_PROFILE>& r) {
        return QStringList{n(r->PRECE), n(r->DELAY), n(r->RELIA), n(r->PEAK), n(r->MEAN)};
    };
    return QStringList{G::Port_Name,       G::Modem_Name,     G::ModemInitString, n(G::ModemTyp), G::Modem_Baud,
                       b(G::CSQ),          b(G::CPIN),        b(G::COPS),         G::GSM_Typ,     G::MGF,
                       G::index_list,      n(G::Modem_found), G::GDCONT_CID,      G::GDIAL,       G::GDCONT_PDP_Type,
                       G::GDCONT_PDP_ADDR, G::GDCONT_D_COMP,  G::GDCONT_H_COMP} +
           qos(G::GQMIN) + qos(G::GQREQ);
}

// root, config, and each element of config with its one text node.
void expectShape(const Prop2Xml& doc) {
    // An ASSERT in a void helper leaves the helper alone, and the calling test runs on. Inside the
    // helper the counts are asserted before a child is fetched by its index.
    ASSERT_EQ(doc.ChildCount(), 1);
    const rb::XmlNode root = doc.DocumentElement();
    EXPECT_EQ(root.Name(), QStringLiteral("root"));
    ASSERT_EQ(root.ChildCount(), 1);
    const rb::XmlNode config = root.FirstChild();
    EXPECT_EQ(config.Name(), QStringLiteral("config"));
    ASSERT_EQ(config.ChildCount(), kElements.size());
    for (int i = 0; i < config.ChildCount(); ++i) {
        const rb::XmlNode element = config.Child(i);
        EXPECT_EQ(element.Name(), kElements[i]);
        EXPECT_EQ(element.AttributeCount(), 0);
        // Exactly one child is required for an empty value too: Export puts an empty text node
        // there instead of leaving the element bare.
        ASSERT_EQ(element.ChildCount(), 1) << kElements[i].toStdString();
        EXPECT_TRUE(element.FirstChild().IsText());
    }
}

class Prop2XmlTest : public SimulatedCardFixture {
  protected:
    void SetUp() override {
        SimulatedCardFixture::SetUp();
        // values() reads through both pointers, and Export writes nothing when GQREQ is missing,
        // so each test starts with the two records in place.
        G::GQMIN = std::make_shared<GSM_QA_PROFILE>();
        G::GQREQ = std::make_shared<GSM_QA_PROFILE>();
    }
    // A document of root/config with these elements, as another writer might make it.
    static void build(Prop2Xml& doc, const std::vector<std::pair<QString, QString>>& elements) {
        // AppendChild hands back the appended node, which lets the calls chain from root down to
        // config. Names are taken as given, so a test can pass unknown, repeated or oddly cased
        // ones; an empty list leaves config without children.
        rb::XmlNode config = doc.AppendChild(doc.CreateElement(QStringLiteral("root")))
                                 .AppendChild(doc.CreateElement(QStringLiteral("config")));
        for (const auto& [name, text] : elements)
            config.AppendChild(doc.CreateElement(name)).AppendChild(doc.CreateTextNode(text));
    }
};

class ProbedDeviceTest : public Prop2XmlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProbedDeviceTest, ParametersOfARealProbeReadBackUnchanged) {
    modemsim::Personality card = shipped(GetParam());
    card.sim = "READY";
    plugIn(card);
    ASSERT_TRUE(run([this] { return received("AT+CPIN?"); }));
    // A type other than 0 shows that the probe has filled in the globals, so the comparison below
    // is not one of mere defaults.
    ASSERT_NE(G::ModemTyp, 0);
    const QStringList probed = values();
    Prop2Xml doc;
    doc.Export();
    expectShape(doc);
    const rb::XmlNode config = doc.DocumentElement().FirstChild();
    EXPECT_EQ(config.Child(0).Value(), G::Port_Name);
    EXPECT_EQ(config.Child(3).Value(), QString::number(G::ModemTyp));
    EXPECT_EQ(values(), probed);
}

INSTANTIATE_TEST_SUITE_P(SimulatedMakers, ProbedDeviceTest,
                         ::testing::Values("huawei", "sierra", "novatel", "zte", "ostran", "pin-echo"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so pin-echo becomes pin_echo.
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(Prop2XmlTest, ValuesOfEveryKindReadBackUnchanged) {
    G::Port_Name.clear();
    G::Modem_Name = QStringLiteral("HUAWEI E220 HSDPA USB MODEM");
    G::ModemTyp = 29;
    G::CSQ = false;
    G::CPIN = true;
    G::Modem_found = -1;
    G::GDCONT_PDP_ADDR = QStringLiteral("\"\"");
    G::GQMIN->PRECE = 0;
    G::GQREQ->MEAN = 31;
    G::GQREQ->bUsed = false;
    const QStringList before = values();
    Prop2Xml doc;
    doc.Export();
    expectShape(doc);
    const rb::XmlNode config = doc.DocumentElement().FirstChild();
    EXPECT_EQ(config.Child(0).FirstChild().Value(), QString());
    EXPECT_EQ(config.Child(3).Value(), QStringLiteral("29"));
    // CSQ is false and CPIN true, and the document carries them as 0 and 1.
    EXPECT_EQ(config.Child(5).Value(), QStringLiteral("0"));
    EXPECT_EQ(config.Child(6).Value(), QStringLiteral("1"));
    EXPECT_EQ(config.Child(11).Value(), QStringLiteral("-1"));
    EXPECT_EQ(config.Child(18).Value(), QStringLiteral("0"));
    // Serialised (which the program never does), it is the two levels and the elements.
    QString text = doc.ToString();
    // Drops the white space between tags, so that the checks do not hang on the serialiser's
    // indentation.
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<root><config><Port_Name></Port_Name><Modem_Name>HUAWEI E220")))
        << text.toStdString();
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("<GQREQ_MEAN>31</GQREQ_MEAN></config></root>")))
        << text.toStdString();
    EXPECT_EQ(values(), before);
    // Only the five classes travel.
    EXPECT_FALSE(G::GQREQ->bUsed);
}

TEST_F(Prop2XmlTest, ElementsAreReadByNameWithoutRegardToLetterCase) {
    G::ModemTyp = 3;
    G::Modem_Name = QStringLiteral("before");
    G::index_list = QStringLiteral("17;");
    Prop2Xml doc;
    // MODEM_NAME and Modem_Name both match the same global and are read in document order, so
    // "first" gives way to "second". Unknown matches nothing and is passed over, and index_list,
    // which has no element here, keeps its "17;".
    build(
        doc,
        {{"modemtyp", "29"}, {"Unknown", "x"}, {"MODEM_NAME", "first"}, {"GQREQ_peak", "9"}, {"Modem_Name", "second"}});
    doc.Import();
    EXPECT_EQ(G::ModemTyp, 29);
    EXPECT_EQ(G::Modem_Name, QStringLiteral("second"));
    EXPECT_EQ(G::GQREQ->PEAK, 9);
    EXPECT_EQ(G::index_list, QStringLiteral("17;"));
}

TEST_F(Prop2XmlTest, NumbersAndFlagsAreReadWithTheFrameworksNumberParse) {
    // A leading number counts and the rest is dropped: "12abc" gives 12, while "x1" and the empty
    // text give 0. In these cases a flag is true just when the number is above zero, so "2" sets
    // it and "-1" does not.
    const struct {
        const char* text;
        bool flag;
        int32_t number;
    } cases[] = {{"1", true, 1},    {"2", true, 2},   {"0", false, 0},  {"", false, 0},
                 {"-1", false, -1}, {"x1", false, 0}, {"17", true, 17}, {"12abc", true, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting values differ from every expected result, so a case passes only if Import
        // really writes all three.
        G::CSQ = !c.flag;
        G::ModemTyp = 1000;
        G::GQMIN->DELAY = 1000;
        Prop2Xml doc;
        build(doc, {{"CSQ", c.text}, {"ModemTyp", c.text}, {"GQMIN_DELAY", c.text}});
        doc.Import();
        EXPECT_EQ(G::CSQ, c.flag);
        EXPECT_EQ(G::ModemTyp, c.number);
        EXPECT_EQ(G::GQMIN->DELAY, c.number);
    }
}

TEST_F(Prop2XmlTest, ElementWithoutATextNodeReadsAsTheEmptyText) {
    G::Modem_Name = QStringLiteral("before");
    Prop2Xml doc;
    build(doc, {});
    // An element that is present but bare overwrites the old value with the empty text, whereas an
    // element that is absent leaves the value alone.
    doc.DocumentElement().FirstChild().AppendChild(doc.CreateElement(QStringLiteral("Modem_Name")));
    doc.Import();
    EXPECT_EQ(G::Modem_Name, QString());
}

TEST_F(Prop2XmlTest, WithoutTheQualityRecordsNothingIsWritten) {
    // One missing record is enough, since GQMIN is still set. Export then returns without an
    // exception and without even a root element.
    G::GQREQ.reset();
    G::ModemTyp = 29;
    Prop2Xml doc;
    doc.Export();
    EXPECT_EQ(doc.ChildCount(), 0);
    EXPECT_EQ(G::ModemTyp, 29);
}

}  // namespace
