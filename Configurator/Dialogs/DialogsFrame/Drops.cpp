/*
 * Moves or resizes one control by a list of rules, each measured against a reference control.
 * addBounding only appends to the list; arrange walks it, passes over codes without effect, checks
 * both pointers and hands what remains to apply, which changes one coordinate or one size of the
 * placed control per rule.
 */
#include "Drops.h"

#include "Control.h"
#include "RealToInteger.h"
#include "RuntimeExceptions.h"

namespace {

// arrange asks this before its null checks, so a rule with an unused code may carry a null
// reference without raising.
bool hasEffect(int32_t typ) { return typ >= 1 && typ <= 18 && typ != 9 && typ != 11; }

void apply(const Bounds& rule, rb::Control& e) {
    const rb::Control& r = *rule.Element;
    const int32_t d = rule.Distance;
    switch (rule.Typ) {
    case Drops::RightOf: e.SetLeft(r.Left() + r.Width() + d); break;
    case Drops::Below: e.SetTop(r.Top() + r.Height() + d); break;
    case Drops::LeftOf: e.SetLeft(r.Left() - d - e.Width()); break;
    case Drops::Above: e.SetTop(r.Top() - d - e.Height()); break;
    case Drops::AlignLeft: e.SetLeft(r.Left() + d); break;
    case Drops::AlignRight: e.SetLeft(r.Left() + r.Width() - e.Width() - d); break;
    case Drops::AlignBottom: e.SetTop(r.Top() + r.Height() - e.Height() + d); break;
    case Drops::AlignTop: e.SetTop(r.Top() + d); break;
    // The control's own height cancels out and its top stays put: a reference spanning 10 to 110,
    // a top of 30 and a distance of -5 give 110 - 30 - 5 = 75.
    case Drops::StretchBottom: e.SetHeight(e.Height() + (r.Top() + r.Height()) - (e.Top() + e.Height()) + d); break;
    case Drops::StretchRight: e.SetWidth(e.Width() + (r.Left() + r.Width()) - (e.Left() + e.Width()) + d); break;
    case Drops::CentreHorizontally: {
        // The centre becomes an integer before half the width is taken off; merging the two
        // conversions could shift odd sizes by a pixel.
        const int32_t c = rb::toInt32(r.Left() + r.Width() / 2.0);
        e.SetLeft(rb::toInt32(c - e.Width() / 2.0 + d));
        break;
    }
    case Drops::CentreVertically: {
        const int32_t c = rb::toInt32(r.Top() + r.Height() / 2.0);
        e.SetTop(rb::toInt32(c - e.Height() / 2.0 + d));
        break;
    }
    case Drops::CentreOnTopEdge: e.SetTop(rb::toInt32(r.Top() - e.Height() / 2.0 + d)); break;
    case Drops::CentreOnBottomEdge: e.SetTop(rb::toInt32(r.Top() + r.Height() - e.Height() / 2.0 + d)); break;
    case Drops::CentreOnRightEdge: e.SetLeft(rb::toInt32(r.Left() + r.Width() - e.Width() / 2.0 + d)); break;
    case Drops::CentreOnLeftEdge: e.SetLeft(rb::toInt32(r.Left() - e.Width() / 2.0 + d)); break;
    default: break;
    }
}

}  // namespace

Drops::Drops(rb::Control* element) : Element(element) {}

void Drops::addBounding(rb::Control* reference, int32_t typ, int32_t distance) {
    Bounding.push_back(Bounds{typ, distance, reference});
}

void Drops::arrange() {
    for (const Bounds& rule : Bounding) {
        if (!hasEffect(rule.Typ)) continue;
        if (!Element || !rule.Element) throw rb::NilObjectException(QStringLiteral("Drops.arrange"));
        apply(rule, *Element);
    }
}
