#include "shell/field_axis_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace epr {

namespace {

// Wide enough for any finite double in %.4f (309 digits before the point).
constexpr std::size_t kCellCapacity = 400;

void appendCell(std::string& text, const char* format, double value) {
    char cell[kCellCapacity];
    std::snprintf(cell, sizeof cell, format, value);
    text += cell;
}

}  // namespace

std::string_view describe(AxisTableRefusal refusal) {
    switch (refusal) {
        case AxisTableRefusal::none:
            return "";
        case AxisTableRefusal::nothingToStore:
            return "no trace to store";
        case AxisTableRefusal::notFinite:
            return "a value is not finite";
    }
    return "";
}

AxisTableText axisTableText(const AxisTable& table) {
    std::vector<AxisColumn> columns;
    // The rows, as offsets from the axis's point 1: from the lowest start to the highest end.
    long firstRow = 0;
    long endRow = 0;
    for (const AxisColumn& column : table.columns) {
        if (column.values.empty()) {
            continue;
        }
        const long end = column.shift + static_cast<long>(column.values.size());
        firstRow = columns.empty() ? column.shift : std::min<long>(firstRow, column.shift);
        endRow = columns.empty() ? end : std::max(endRow, end);
        columns.push_back(column);
    }
    if (columns.empty()) {
        return {{}, AxisTableRefusal::nothingToStore};
    }
    const PlotAxis& axis = table.axis;
    const bool points = axis.unit == AxisUnit::point;
    std::string text = points ? "point" : "field_G";
    for (const AxisColumn& column : columns) {
        text += '\t';
        text += column.name;
    }
    text += '\n';
    const double step = axis.points > 1 ? (axis.last - axis.first) / (axis.points - 1) : 0.0;
    for (long row = firstRow; row < endRow; ++row) {
        const double value = axis.first + step * static_cast<double>(row);
        if (!std::isfinite(value)) {
            return {{}, AxisTableRefusal::notFinite};
        }
        appendCell(text, points ? "%.0f" : "%.4f", value);
        for (const AxisColumn& column : columns) {
            text += '\t';
            const long index = row - column.shift;
            if (index < 0 || index >= static_cast<long>(column.values.size())) {
                continue;
            }
            const float v = column.values[static_cast<std::size_t>(index)];
            if (!std::isfinite(v)) {
                return {{}, AxisTableRefusal::notFinite};
            }
            appendCell(text, "%.7g", static_cast<double>(v));
        }
        text += '\n';
    }
    return {std::move(text), AxisTableRefusal::none, static_cast<std::size_t>(endRow - firstRow)};
}

}  // namespace epr
