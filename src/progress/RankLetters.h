// The rank letters as the results show them (coloured markup) and the points each earns on
// the results screen. The statistics manager picks them; the results panel scores them.
#pragma once
#include <array>
#include <string_view>

namespace game::rank {

// D, C, B, A, S by category rank 0 to 4.
inline constexpr std::array<std::string_view, 5> kLetters = {
    "<color=#0094FF>D</color>", "<color=#4CFF00>C</color>", "<color=#FFD800>B</color>",
    "<color=#FF6A00>A</color>", "<color=#FF0000>S</color>"};
inline constexpr std::string_view kPerfect = "<color=#FFFFFF>P</color>";
// The same letters without colour, as the final rank shows them when major assists helped.
inline constexpr std::array<std::string_view, 5> kPlainLetters = {"D", "C", "B", "A", "S"};
inline constexpr int kPointsPerStep = 500;  // D 500, C 1000 ... S 2500

// What a category letter earns: only the exact coloured texts count, anything else 0.
inline int Points(std::string_view letter) {
    for (size_t r = 0; r < kLetters.size(); ++r)
        if (kLetters[r] == letter) return kPointsPerStep * static_cast<int>(r + 1);
    return 0;
}

}  // namespace game::rank
