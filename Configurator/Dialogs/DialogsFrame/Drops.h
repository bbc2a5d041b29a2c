#pragma once
// The placement rules of one control, applied in the order they were added. Each rule
// reads the geometry of the moment, so later rules see what earlier ones did.
#include "Bounds.h"

#include <cstdint>
#include <vector>

class Drops {
  public:
    // Rule types; 9, 11 and every code outside 1..18 have no effect.
    enum : int32_t {
        RightOf = 1,
        Below = 2,
        LeftOf = 3,
        Above = 4,
        AlignLeft = 5,
        AlignRight = 6,
        AlignBottom = 7,
        AlignTop = 8,
        StretchBottom = 10,
        StretchRight = 12,
        CentreHorizontally = 13,
        CentreVertically = 14,
        CentreOnTopEdge = 15,
        CentreOnBottomEdge = 16,
        CentreOnRightEdge = 17,
        CentreOnLeftEdge = 18,
    };

    explicit Drops(rb::Control* element);

    void addBounding(rb::Control* reference, int32_t typ, int32_t distance);
    // Applies the rules to Element; a nil placed or reference control raises
    // rb::NilObjectException at the first rule with an effect, after the earlier ones.
    void arrange();

    rb::Control* Element;
    std::vector<Bounds> Bounding;
};
