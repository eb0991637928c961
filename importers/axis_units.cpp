#include "importers/axis_units.hpp"

#include <array>

#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

struct NamedUnit {
    std::string_view name;
    AxisUnit unit;
};

constexpr std::array kUnits = {
    NamedUnit{"G", {AxisQuantity::field, 1.0}},
    NamedUnit{"Gauss", {AxisQuantity::field, 1.0}},
    NamedUnit{"gauss", {AxisQuantity::field, 1.0}},
    NamedUnit{"Oe", {AxisQuantity::field, 1.0}},
    NamedUnit{"kG", {AxisQuantity::field, 1.0e3}},
    NamedUnit{"mT", {AxisQuantity::field, 10.0}},
    NamedUnit{"T", {AxisQuantity::field, 1.0e4}},
    NamedUnit{"Tesla", {AxisQuantity::field, 1.0e4}},
    NamedUnit{"tesla", {AxisQuantity::field, 1.0e4}},
    NamedUnit{"s", {AxisQuantity::time, 0.0}},
    NamedUnit{"ms", {AxisQuantity::time, 0.0}},
    NamedUnit{"us", {AxisQuantity::time, 0.0}},
    NamedUnit{"\xC2\xB5s", {AxisQuantity::time, 0.0}},  // micro sign
    NamedUnit{"\xCE\xBCs", {AxisQuantity::time, 0.0}},  // Greek mu
    NamedUnit{"ns", {AxisQuantity::time, 0.0}},
    NamedUnit{"ps", {AxisQuantity::time, 0.0}},
    NamedUnit{"Hz", {AxisQuantity::frequency, 0.0, 1.0e-6}},
    NamedUnit{"kHz", {AxisQuantity::frequency, 0.0, 1.0e-3}},
    NamedUnit{"MHz", {AxisQuantity::frequency, 0.0, 1.0}},
    NamedUnit{"GHz", {AxisQuantity::frequency, 0.0, 1.0e3}},
};

}  // namespace

std::optional<AxisUnit> axisUnitNamed(std::string_view name) {
    for (const NamedUnit& unit : kUnits) {
        if (unit.name == name) {
            return unit.unit;
        }
    }
    return std::nullopt;
}

std::optional<QuantityText> quantityText(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    const auto number = parseLeadingNumber(text);
    if (!number) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(number->length);
    const std::size_t unitStart = rest.find_first_not_of(" \t");
    rest = unitStart == std::string_view::npos ? std::string_view() : rest.substr(unitStart);
    const std::size_t unitEnd = rest.find_first_of(" \t,;");
    const std::string_view name = rest.substr(0, unitEnd);
    return QuantityText{number->value, name, axisUnitNamed(name)};
}

std::optional<double> megahertz(double value, const std::optional<AxisUnit>& unit) {
    if (!unit || unit->quantity != AxisQuantity::frequency) {
        return std::nullopt;
    }
    return value * unit->megahertzPerUnit;
}

std::string_view describe(AxisQuantity quantity) {
    switch (quantity) {
        case AxisQuantity::field:
            return "a field";
        case AxisQuantity::time:
            return "a time";
        case AxisQuantity::frequency:
            return "a frequency";
        case AxisQuantity::gValue:
            return "a g-value";
    }
    return "a field";
}

}  // namespace epr::importers
