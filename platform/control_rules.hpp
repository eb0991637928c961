#pragma once

// Small rules of the controls that both hosts apply the same way.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "platform/dialog_units.hpp"
#include "platform/resources.hpp"

namespace epr::platform {

// An up-down stands upright (its arrows point up and down) when its style says so or it is
// taller than wide on the usual dialog font; else its arrows point left and right.
inline bool standsUpright(const ControlTemplate& upDown) {
    constexpr BaseUnits usual{};
    return upDown.has(style::vertical) || dialogUnitsToPixelsY(upDown.rect.height, usual) >
                                              dialogUnitsToPixelsX(upDown.rect.width, usual);
}

inline int clampToRange(int value, int low, int high) {
    return std::clamp(value, std::min(low, high), std::max(low, high));
}

// The position an up-down takes from the integer text of its editable buddy before it steps,
// clamped to its range; nothing when the text does not start with an integer.
inline std::optional<int> positionFromBuddyText(std::string_view text, int low, int high) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::min(low, high) : std::max(low, high);
    }
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    const long long lowest = std::min(low, high);
    const long long highest = std::max(low, high);
    return static_cast<int>(std::clamp(value, lowest, highest));
}

}  // namespace epr::platform
