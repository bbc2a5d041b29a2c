// The placement rules, the window pass and the caption fitting on real controls.
#include "../../tests/TestApplication.h"
#include "ElementDrops.h"
#include "PushButton.h"
#include "RadioButton.h"
#include "RealToInteger.h"
#include "RuntimeExceptions.h"
#include "Sizer.h"
#include "StaticText.h"
#include "Window.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Each test gets a fresh 500 x 400 window with two labels on it: R is the reference that stays
// put, E is the control the rules move or stretch.
class LayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is constructed, so this call
        // comes ahead of the window.
        configuratortest::app();
        window = std::make_unique<rb::Window>(QStringLiteral("Form"));
        window->SetSize(500, 400);
        r = new rb::StaticText(*window, {QStringLiteral("R"), {20, 10, 100, 50}});
        e = new rb::StaticText(*window, {QStringLiteral("E"), {50, 5, 30, 20}});
    }
    void TearDown() override { window.reset(); }
    // Puts E back to its start and builds a new rule set on each call, so results don't depend on
    // earlier calls. The rules are added in the order given, all against one reference: R, unless
    // the caller passes another control.
    QRect place(std::initializer_list<std::pair<int, int>> rules, rb::Control* ref = nullptr) {
        e->SetBounds({50, 5, 30, 20});
        Drops drops(e);
        for (auto [typ, distance] : rules) drops.addBounding(ref ? ref : r, typ, distance);
        drops.arrange();
        return e->Bounds();
    }

    std::unique_ptr<rb::Window> window;
    rb::StaticText* r;
    rb::StaticText* e;
};

// With R spanning 20 to 120 across and 10 to 60 down, RightOf gives 120 + 10 = 130 and
// CentreHorizontally 20 + (100 - 30) / 2 = 55. The stretches move only the far edge: 120 - 50 = 70
// wide, 60 - 5 = 55 high. AlignRight subtracts its distance (120 - 30 - 5 = 85), while AlignBottom
// adds it (60 - 20 + 5 = 45).
TEST_F(LayoutTest, EachRuleTypeAgainstTheSameReference) {
    struct Case {
        // A plain int, so that codes outside the named rules can go through the same table.
        int typ;
        int distance;
        QRect expected;  // E after the rule; E starts at 50,5 30x20, R is 20,10 100x50
    } cases[] = {
        {Drops::RightOf, 10, {130, 5, 30, 20}},
        {Drops::Below, 10, {50, 70, 30, 20}},
        {Drops::LeftOf, 10, {-20, 5, 30, 20}},
        {Drops::Above, 10, {50, -20, 30, 20}},
        {Drops::AlignLeft, 3, {23, 5, 30, 20}},
        {Drops::AlignRight, 5, {85, 5, 30, 20}},
        {Drops::AlignBottom, 5, {50, 45, 30, 20}},
        {Drops::AlignTop, 4, {50, 14, 30, 20}},
        {Drops::StretchRight, 0, {50, 5, 70, 20}},
        {Drops::StretchBottom, 0, {50, 5, 30, 55}},
        {Drops::CentreHorizontally, 0, {55, 5, 30, 20}},
        {Drops::CentreVertically, 0, {50, 25, 30, 20}},
        {Drops::CentreOnTopEdge, 0, {50, 0, 30, 20}},
        {Drops::CentreOnBottomEdge, 0, {50, 50, 30, 20}},
        {Drops::CentreOnRightEdge, 0, {105, 5, 30, 20}},
        {Drops::CentreOnLeftEdge, 0, {5, 5, 30, 20}},
        {Drops::Below, -5, {50, 55, 30, 20}},
        // Codes without effect.
        {0, 7, {50, 5, 30, 20}},
        {9, 7, {50, 5, 30, 20}},
        {11, 7, {50, 5, 30, 20}},
        {19, 7, {50, 5, 30, 20}},
        {-1, 7, {50, 5, 30, 20}},
    };
    for (const auto& c : cases) EXPECT_EQ(place({{c.typ, c.distance}}), c.expected) << c.typ << " " << c.distance;
}

// Order matters because a rule reads the bounds its predecessors left. StretchRight first makes E
// 120 - 50 = 70 wide and AlignLeft then moves it to 20 with that width; the reverse order would
// stretch from 20 and give 100.
TEST_F(LayoutTest, RulesApplyInOrderOnTheGeometryOfTheMoment) {
    // Two rules on different properties do not interact; on the same one the later wins.
    EXPECT_EQ(place({{Drops::Below, 10}, {Drops::CentreHorizontally, 0}}), QRect(55, 70, 30, 20));
    // AlignLeft puts E at 20, then RightOf overwrites that with 20 + 100 = 120.
    EXPECT_EQ(place({{Drops::AlignLeft, 0}, {Drops::RightOf, 0}}), QRect(120, 5, 30, 20));
    // A resize keeps the near edge; a later move carries the stretched edge along.
    EXPECT_EQ(place({{Drops::StretchRight, 0}, {Drops::AlignLeft, 0}}), QRect(20, 5, 70, 20));
    // The placed control as its own reference.
    EXPECT_EQ(place({{Drops::StretchRight, 8}}, e), QRect(50, 5, 38, 20));
    // E's own right edge, 50 + 30 = 80, is read before the move and becomes its new left.
    EXPECT_EQ(place({{Drops::RightOf, 0}}, e), QRect(80, 5, 30, 20));
    // A stretch below zero leaves an empty control, not a negative one.
    EXPECT_EQ(place({{Drops::StretchRight, -200}}), QRect(50, 5, 0, 20));
}

TEST_F(LayoutTest, TheHalfPixelOfAnOddSizeGoesTowardZero) {
    // An odd width is needed here: half of 31 is 15.5, while the usual width of 30 would leave no
    // fraction to round.
    e->SetBounds({50, 5, 31, 20});
    Drops drops(e);
    drops.addBounding(r, Drops::CentreOnRightEdge, 0);  // 120 - 15.5 = 104.5
    drops.arrange();
    EXPECT_EQ(e->Left(), 104);
    e->SetBounds({50, 5, 31, 20});
    Drops left(e);
    left.addBounding(r, Drops::CentreOnLeftEdge, -20);  // 20 - 15.5 - 20 = -15.5
    left.arrange();
    // The negative case tells truncation from rounding down, which would give -16; the positive
    // 104.5 becomes 104 either way.
    EXPECT_EQ(e->Left(), -15);

    // Values beyond the 32-bit range stop at its limits and NaN becomes 0. A bare C++ cast of such
    // values would be undefined behaviour.
    const struct {
        double in;
        int32_t out;
    } conversions[] = {{104.5, 104},
                       {-0.5, 0},
                       {-104.9, -104},
                       {1e12, std::numeric_limits<int32_t>::max()},
                       {-1e12, std::numeric_limits<int32_t>::min()},
                       {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : conversions) EXPECT_EQ(rb::toInt32(c.in), c.out) << c.in;
}

// Rules are not checked up front: the two before the missing reference have already moved E to
// 130,70 when the exception comes, and nothing is rolled back. E's unchanged 30 x 20 shows that
// the stretches after it did not run.
TEST_F(LayoutTest, AMissingControlStopsTheRulesWhereItIsNeeded) {
    Drops drops(e);
    drops.addBounding(r, Drops::RightOf, 10);
    drops.addBounding(r, Drops::Below, 10);
    drops.addBounding(nullptr, Drops::AlignLeft, 0);
    drops.addBounding(r, Drops::StretchRight, 0);
    drops.addBounding(r, Drops::StretchBottom, 0);
    EXPECT_THROW(drops.arrange(), rb::NilObjectException);
    EXPECT_EQ(e->Bounds(), QRect(130, 70, 30, 20));

    // A rule set without a control is harmless until a rule has to use it: no rules, or codes
    // without effect, pass. Below then throws although its reference R exists.
    Drops inert(nullptr);
    EXPECT_NO_THROW(inert.arrange());
    inert.addBounding(nullptr, 9, 0);
    inert.addBounding(nullptr, 0, 0);
    EXPECT_NO_THROW(inert.arrange());
    inert.addBounding(r, Drops::Below, 0);
    EXPECT_THROW(inert.arrange(), rb::NilObjectException);
}

// The expected widths agree with characters * text size * 0.52 plus a fixed part of 35 for a push
// button, 20 for a radio button and 0 for a label: 25 * 12 * 0.52 + 35 = 191. The button keeps its
// height, the radio button takes its text size, the label its text size less 2.
TEST_F(LayoutTest, SizerFitsTheCaptionByItsLength) {
    auto* button = new rb::PushButton(*window, {QStringLiteral("B"), {5, 6, 80, 22}}, QString(25, QLatin1Char('x')));
    button->SetTextSize(12);
    auto* radio = new rb::RadioButton(*window, {QStringLiteral("Rb"), {5, 6, 80, 22}}, QString(25, QLatin1Char('x')));
    radio->SetTextSize(10);
    auto* label = new rb::StaticText(*window, {QStringLiteral("L"), {5, 6, 80, 22}}, QString(20, QLatin1Char('x')));
    label->SetTextSize(10);
    auto* lines = new rb::StaticText(*window, {QStringLiteral("M"), {5, 6, 80, 22}}, QString(20, QLatin1Char('x')));
    lines->SetTextSize(10);
    lines->SetMultiline(true);
    // The mode must match the kind of control: 3 for a push button, 2 for a radio button, 1 for a
    // label. A multiline label is accepted but keeps its bounds.
    Sizer::size(button, 3);
    Sizer::size(radio, 2);
    Sizer::size(label, 1);
    Sizer::size(lines, 1);
    EXPECT_EQ(button->Bounds(), QRect(5, 6, 191, 22));
    EXPECT_EQ(radio->Bounds(), QRect(5, 6, 150, 10));
    EXPECT_EQ(label->Bounds(), QRect(5, 6, 104, 8));
    EXPECT_EQ(lines->Bounds(), QRect(5, 6, 80, 22));

    // Empty captions; a text size of 0; a text size below 2 gives an empty height.
    button->SetCaption(QString());
    radio->SetCaption(QString());
    label->SetText(QString());
    Sizer::size(button, 3);
    Sizer::size(radio, 2);
    Sizer::size(label, 1);
    EXPECT_EQ(button->Width(), 35);
    EXPECT_EQ(radio->Width(), 20);
    EXPECT_EQ(label->Width(), 0);
    button->SetCaption(QStringLiteral("Abbrechen"));
    button->SetTextSize(0);
    Sizer::size(button, 3);
    EXPECT_EQ(button->Width(), 35);
    label->SetText(QStringLiteral("ab"));
    label->SetTextSize(1);
    Sizer::size(label, 1);
    EXPECT_EQ(label->Height(), 0);
    // Characters, not UTF-16 units.
    button->SetTextSize(10);
    // Each of these two characters takes two UTF-16 units. Counted as characters they give 2 * 10
    // * 0.52 + 35 = 45.4, cut to 45; counted as units they would give 55.
    button->SetCaption(QString::fromUcs4(U"\U0001F600\U0001F600"));
    Sizer::size(button, 3);
    EXPECT_EQ(button->Width(), 45);

    // Other modes change nothing; a control of another kind or none is refused untouched.
    const QRect before = button->Bounds();
    for (int mode : {0, 4, -1}) Sizer::size(button, mode);
    EXPECT_EQ(button->Bounds(), before);
    EXPECT_THROW(Sizer::size(label, 3), rb::IllegalCastException);
    EXPECT_THROW(Sizer::size(nullptr, 2), rb::NilObjectException);
    // Still the bounds from the sizing at text size 1: 2 * 1 * 0.52 = 1.04 gives width 1, and 1 -
    // 2 is held at height 0.
    EXPECT_EQ(label->Bounds(), QRect(5, 6, 1, 0));
}

// The pass arranges its rule sets, takes the furthest right and bottom edges as xMax and yMax, and
// sets the window to these plus the offsets. Without rule sets only the default offsets of 20
// remain.
TEST_F(LayoutTest, WindowPassMeasuresEachControlAndSizesTheWindow) {
    ElementDrops pass(window.get());
    pass.arrange();
    EXPECT_EQ(pass.xMax, 0);
    EXPECT_EQ(pass.yMax, 0);
    EXPECT_EQ(window->Width(), 20);
    EXPECT_EQ(window->Height(), 20);

    // Each control counts where its own rules left it; the window shrinks to fit.
    window->SetSize(500, 400);
    // R has no rules of its own but is added so that its edges count in the extent.
    auto anchor = std::make_shared<Drops>(r);
    auto below = std::make_shared<Drops>(e);
    below->addBounding(r, Drops::Below, 10);
    below->addBounding(r, Drops::AlignRight, 0);
    ElementDrops layout(window.get());
    // With offsets of 10 the window becomes 120 + 10 = 130 wide and 90 + 10 = 100 high.
    layout.offsetX = 10;
    layout.offsetY = 10;
    layout.addDrops(anchor);
    layout.addDrops(below);
    layout.arrange();
    EXPECT_EQ(e->Bounds(), QRect(90, 70, 30, 20));
    EXPECT_EQ(layout.xMax, 120);
    EXPECT_EQ(layout.yMax, 90);
    EXPECT_EQ(window->Width(), 130);
    EXPECT_EQ(window->Height(), 100);

    // Without ExpandWindow the extent is measured, the window keeps its size.
    window->SetSize(300, 300);
    layout.ExpandWindow = false;
    layout.arrange();
    EXPECT_EQ(layout.xMax, 120);
    EXPECT_EQ(window->Width(), 300);

    // Controls left of or above the origin leave the margins alone.
    r->SetBounds({-50, -40, 30, 20});
    // R's right edge lies at -50 + 30 = -20, but the extent starts at 0 and does not go below it.
    ElementDrops negative(window.get());
    negative.addDrops(std::make_shared<Drops>(r));
    negative.arrange();
    EXPECT_EQ(window->Width(), 20);
    EXPECT_EQ(window->Height(), 20);

    // A missing rule set fails the pass and leaves the window's size.
    ElementDrops broken(window.get());
    // E alone reaches to 120 and would make the window 140 wide, so the 20 checked below shows
    // that the resize comes only after all rule sets have run.
    broken.addDrops(std::make_shared<Drops>(e));
    broken.addDrops(nullptr);
    EXPECT_THROW(broken.arrange(), rb::NilObjectException);
    EXPECT_EQ(window->Width(), 20);
}

}  // namespace
