#pragma once

// The units an axis of a measured file is given in (a BES3T descriptor's XUNI, the heading of a
// text table's column), and what they say about the axis: a field (in gauss per unit), or a
// time or frequency, which no field sweep has.

#include <optional>
#include <string_view>

namespace epr::importers {

enum class AxisQuantity { field, time, frequency, gValue };

struct AxisUnit {
    AxisQuantity quantity = AxisQuantity::field;
    double gaussPerUnit = 1.0;  // for a field
};

// The unit named exactly `name` (G, Gauss, Oe, kG, mT, T, Tesla; s, ms, us, µs, ns, ps; Hz, kHz,
// MHz, GHz), or nothing for any other name.
std::optional<AxisUnit> axisUnitNamed(std::string_view name);

// "a field", "a time", "a frequency" or "a g-value", for messages.
std::string_view describe(AxisQuantity quantity);

}  // namespace epr::importers
