#pragma once

// The heading line above a text table's numbers, read as one label per column ("Field [mT]",
// "B (G)", "field/mT", "Intensity"), and what the label of the field column says: the unit of
// the field, or that the column is not a field at all (a time, a frequency, a g-value). A line
// is a heading only when it has as many labels as the table has columns and none of them is a
// number, so that a comment above the data ("# modulation 0.1 mT") never gives the unit.

#include <optional>
#include <string>
#include <string_view>

#include "importers/axis_units.hpp"

namespace epr::importers {

struct ColumnLabel {
    std::string text;                      // the label as written, for messages
    std::optional<AxisUnit> unit;          // a unit the reader knows, in brackets or after '/'
    std::optional<AxisQuantity> quantity;  // from the unit, else from the name (time, freq, g)
};

// The label of column `column` (from 0) of a table of `columns` columns in `line`, or nothing
// when the line is no heading of that table.
std::optional<ColumnLabel> columnLabel(std::string_view line, std::size_t columns,
                                       std::size_t column);

}  // namespace epr::importers
