#include "GsmDeviceTypes.h"

#include <algorithm>
#include <iterator>

namespace gsmkit {

namespace {

struct IdRange {
    unsigned first;
    unsigned last;
};

// The bands of the numbering; the few free numbers inside them count as their band's devices.
// clang-format off
constexpr IdRange kNumbering[] = {
    {1, 116}, {197, 198}, {600, 613}, {1033, 1033}, {1100, 1124}, {5000, 5153},
};

// Data cards (PC Card, ExpressCard), USB and built-in modems; every other device is a handset.
constexpr IdRange kModems[] = {
    {197, 198},                                  // Merlin U630, U530
    {600, 600},                                  // Nokia Cardphone 2.0
    {608, 608}, {612, 613},                      // Roamcrest; Tidelink card, Kessin Y123
    {1033, 1033},                                // Kessin Y124 R
    {1100, 1101}, {1103, 1110}, {1112, 1112},    // Roamcrest, Braiden, Kessin Y123e-Y129
    {1114, 1114}, {1117, 1117}, {1120, 1123},    // Braiden Lite, Merlin U510, AirCard 750/775, MDKC
    {5001, 5006}, {5009, 5009},                  // AirCard 850/860, Huawei E610/E620, Merlin U740, Roamcrest
    {5014, 5019}, {5022, 5022}, {5046, 5046},    // AirCard 710, SB750A, Merlin, Huawei E600, PC card; XU870; MF330
    {5056, 5057}, {5059, 5059},                  // Roamcrest 7.2; AirCard 875
    {5073, 5076}, {5083, 5083}, {5086, 5092},    // Roamcrest HSUPA, Veska, MC8775, Braiden, Kirran
    {5106, 5107}, {5110, 5113}, {5119, 5140},    // Kessin Y124, RCM351E, Y146, Veska, Y147, Huawei, Marvessa, Merlin
    {5142, 5151},                                // Marvessa, Veska, Roamcrest HSDPA/HSUPA
};
// clang-format on

template <size_t N>
bool within(const IdRange (&ranges)[N], unsigned id) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [id](const IdRange& r) { return id >= r.first && id <= r.last; });
}

}  // namespace

QString deviceTypeOf(unsigned deviceId) {
    if (!within(kNumbering, deviceId)) return {};
    return within(kModems, deviceId) ? QStringLiteral("device_modem") : QStringLiteral("device_phone");
}

}  // namespace gsmkit
