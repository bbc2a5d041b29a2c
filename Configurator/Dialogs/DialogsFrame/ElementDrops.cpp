/*
 * Runs the rule sets in ListOf one after another, so a control that serves as a reference has to
 * be placed by an earlier set than those leaning on it. The window is touched only after the last
 * set has run.
 */
#include "ElementDrops.h"

#include "Control.h"
#include "RuntimeExceptions.h"
#include "Window.h"

ElementDrops::ElementDrops(rb::Window* window) : myWindow(window) {}

void ElementDrops::addDrops(std::shared_ptr<Drops> drops) { ListOf.push_back(std::move(drops)); }

void ElementDrops::arrange() {
    // Starting from 0 ignores edges at negative coordinates, and an empty list gives a window of
    // just offsetX by offsetY.
    yMax = 0;
    xMax = 0;
    // A rule set may add further ones while the pass runs, so the end is read each time.
    for (size_t i = 0; i < ListOf.size(); ++i) {
        Drops* drops = ListOf[i].get();
        if (!drops || !drops->Element) throw rb::NilObjectException(QStringLiteral("ElementDrops.arrange"));
        drops->arrange();
        const rb::Control& e = *drops->Element;
        if (e.Top() + e.Height() > yMax) yMax = e.Top() + e.Height();
        if (e.Left() + e.Width() > xMax) xMax = e.Left() + e.Width();
    }
    if (!ExpandWindow) return;
    if (!myWindow) throw rb::NilObjectException(QStringLiteral("ElementDrops.arrange"));
    myWindow->SetHeight(yMax + offsetY);
    myWindow->SetWidth(xMax + offsetX);
}
