#pragma once
// One placement rule of a form control: the rule type, its distance in pixels and the
// reference control whose current geometry it reads.
#include <cstdint>

namespace rb {
class Control;
}

class Bounds {
  public:
    int32_t Typ = 0;
    int32_t Distance = 0;
    rb::Control* Element = nullptr;
};
