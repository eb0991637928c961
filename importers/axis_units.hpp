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
    double gaussPerUnit = 1.0;      // for a field
    double megahertzPerUnit = 0.0;  // for a frequency
};

// The unit named exactly `name` (G, Gauss, Oe, kG, mT, T, Tesla; s, ms, us, µs, ns, ps; Hz, kHz,
// MHz, GHz), or nothing for any other name.
std::optional<AxisUnit> axisUnitNamed(std::string_view name);

// A number with its unit as parameter texts write them ("3400 G", "94.9 GHz", "1.5e3 mT",
// "200 ns"): the number, then the unit's name after optional blanks (empty when none follows).
struct QuantityText {
    double value = 0.0;
    std::string_view unitName;
    std::optional<AxisUnit> unit;  // when the reader knows the name
};
std::optional<QuantityText> quantityText(std::string_view text);

// A frequency in MHz from a value in the frequency unit `unit`, or nothing for another unit.
std::optional<double> megahertz(double value, const std::optional<AxisUnit>& unit);

// "a field", "a time", "a frequency" or "a g-value", for messages.
std::string_view describe(AxisQuantity quantity);

}  // namespace epr::importers
