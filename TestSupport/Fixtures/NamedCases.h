#pragma once
// Parameterised cases whose rows carry a `name`: the row's name is the case's name in the test list
// and what GoogleTest prints for the parameter, instead of the row's raw bytes.
#include <ostream>
#include <string>
#include <string_view>

namespace namedcases {

template <typename Row>
concept Named = requires(const Row& row) {
    std::string_view(row.name);
};

// Found by argument-dependent lookup where the rows' namespace says `using namedcases::PrintTo;`.
template <Named Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P: each case is called by its row's name.
inline constexpr auto byName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace namedcases
