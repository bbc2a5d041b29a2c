/*
 * Builds each shared block of writes once, on the first call of its function, and hands out a
 * reference to it. A table copies the block in, so a change here reaches every table that uses it.
 */
#include "HandsetValues.h"

namespace Catalogue {

namespace {
using F = Field;
}

const Writes& StandardPdpContext() {
    // GDCONT_CID stands before GDIAL because DialFromCid reads it at the moment of the write: "1"
    // gives "*99***1#".
    static const Writes writes{{F::GDCONT_CID, "1"},       Compute(F::GDIAL, Derived::DialFromCid),
                               {F::GDCONT_PDP_Type, "IP"}, {F::GDCONT_PDP_ADDR, "0.0.0.0"},
                               {F::GDCONT_D_COMP, "0"},    {F::GDCONT_H_COMP, "0"}};
    return writes;
}

const Writes& StandardPdpContextEmptyAddress() {
    static const Writes writes{{F::GDCONT_CID, "1"},       Compute(F::GDIAL, Derived::DialFromCid),
                               {F::GDCONT_PDP_Type, "IP"}, {F::GDCONT_PDP_ADDR, ""},
                               {F::GDCONT_D_COMP, ""},     {F::GDCONT_H_COMP, ""}};
    return writes;
}

const Writes& StandardQosClasses() {
    static const Writes writes{Qos(F::GQMIN, {2, 4, 3, 9, 1}), Qos(F::GQREQ, {2, 4, 3, 9, 10})};
    return writes;
}

const Writes& StandardPacketDataValues() {
    // GDIAL is a fixed text here, so changing the context number does not change what is dialled.
    static const Writes writes = Join(Writes{{F::GDIAL, "*99#"},
                                             {F::GDCONT_CID, "1"},
                                             {F::GDCONT_PDP_Type, "IP"},
                                             {F::GDCONT_PDP_ADDR, "0.0.0.0"},
                                             {F::GDCONT_D_COMP, "0"},
                                             {F::GDCONT_H_COMP, "0"}},
                                      StandardQosClasses());
    return writes;
}

}  // namespace Catalogue
