#pragma once

// The plot's traces as columns of text beside their field axis, for other tools: a heading line
// that names the columns, then one row per point. The batch's --out-xy and the windows' "Store
// with field axis..." both write this text.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/field_axis.hpp"
#include "shell/spectrum_trace.hpp"
#include "shell/trace_placement.hpp"

namespace epr {

// One trace as a column: its name in the heading (no blanks, so that tools splitting at white
// space keep the columns) and its values from point 1 on. A column without values is left out.
// A trace whose points lie `shift` points above the axis's (a simulation whose lines the
// kernel places one field step low, beside a measured trace on the sweep) starts that many
// rows lower.
struct AxisColumn {
    std::string_view name;
    std::span<const float> values;
    int shift = 0;
    // The trace's own fields where they are not the table's axis (a measured trace read on
    // another sweep): the column then brings its own field column, "<name>_field_G".
    std::optional<PlotAxis> axis;
};

// What a program stores with its field axis: the axis its plot draws the traces on and every
// trace it has (simulated, measured, derived).
struct AxisTable {
    PlotAxis axis;
    std::vector<AxisColumn> columns;
};

enum class AxisTableRefusal {
    none,
    nothingToStore,  // no column holds a value
    notFinite,       // a value or the axis is not finite
};
std::string_view describe(AxisTableRefusal refusal);

struct AxisTableText {
    std::string text;
    AxisTableRefusal refusal = AxisTableRefusal::none;
    std::size_t rows = 0;  // below the heading
};

// The table as numbers, as the text below holds them before they are printed: the axis value
// of every row of the shared axis and each column's cells on it (not a number where a column
// leaves its cell empty), then each column on its own fields with those fields.
struct OwnAxisColumn {
    std::string_view name;
    bool points = false;  // its fields are point numbers
    std::vector<double> fields;
    std::vector<float> values;
};
struct AxisTableRows {
    AxisTableRefusal refusal = AxisTableRefusal::none;
    bool points = false;       // the axis holds point numbers, not fields in gauss
    std::vector<double> axis;  // one value per row of the shared axis
    std::vector<std::string_view> names;
    std::vector<std::vector<float>> cells;  // per named column, one value per row of `axis`
    std::vector<OwnAxisColumn> ownColumns;
};
AxisTableRows axisTableRows(const AxisTable& table);

// The heading ("field_G" on a field axis, "point" on an axis of point numbers, then the column
// names, separated by tabs) and one row per point from the lowest first point of the columns to
// the highest last one: the axis value of point i, first + (i - 1) (last - first) / (points - 1),
// then each column's value; a column that starts after or ends before the others leaves its
// cells empty. A column on its own fields follows, beside its own field column, from the first
// row. Refused, with no text, when there is no column or a value is not finite.
AxisTableText axisTableText(const AxisTable& table);

}  // namespace epr
