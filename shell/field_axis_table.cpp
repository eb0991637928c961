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
    std::vector<AxisColumn> ownColumns;  // each on its own fields
    // The rows, as offsets from the axis's point 1: from the lowest start to the highest end.
    long firstRow = 0;
    long endRow = 0;
    for (const AxisColumn& column : table.columns) {
        if (column.values.empty()) {
            continue;
        }
        if (column.axis) {
            ownColumns.push_back(column);
            continue;
        }
        const long end = column.shift + static_cast<long>(column.values.size());
        firstRow = columns.empty() ? column.shift : std::min<long>(firstRow, column.shift);
        endRow = columns.empty() ? end : std::max(endRow, end);
        columns.push_back(column);
    }
    if (columns.empty() && ownColumns.empty()) {
        return {{}, AxisTableRefusal::nothingToStore};
    }
    const PlotAxis& axis = table.axis;
    const bool points = axis.unit == AxisUnit::point;
    const char* fieldFormat = points ? "%.0f" : "%.4f";
    std::string text = points ? "point" : "field_G";
    for (const AxisColumn& column : columns) {
        text += '\t';
        text += column.name;
    }
    for (const AxisColumn& column : ownColumns) {
        text += '\t';
        text += column.name;
        text += column.axis->unit == AxisUnit::point ? "_point\t" : "_field_G\t";
        text += column.name;
    }
    text += '\n';
    const auto stepOf = [](const PlotAxis& a) {
        return a.points > 1 ? (a.last - a.first) / (a.points - 1) : 0.0;
    };
    const double step = stepOf(axis);
    long rows = endRow - firstRow;
    for (const AxisColumn& column : ownColumns) {
        rows = std::max(rows, static_cast<long>(column.values.size()));
    }
    const auto appendValue = [&](float v) {
        if (!std::isfinite(v)) {
            return false;
        }
        appendCell(text, "%.7g", static_cast<double>(v));
        return true;
    };
    for (long r = 0; r < rows; ++r) {
        const long row = firstRow + r;
        if (row < endRow) {
            const double value = axis.first + step * static_cast<double>(row);
            if (!std::isfinite(value)) {
                return {{}, AxisTableRefusal::notFinite};
            }
            appendCell(text, fieldFormat, value);
        }
        for (const AxisColumn& column : columns) {
            text += '\t';
            const long index = row - column.shift;
            if (row >= endRow || index < 0 || index >= static_cast<long>(column.values.size())) {
                continue;
            }
            if (!appendValue(column.values[static_cast<std::size_t>(index)])) {
                return {{}, AxisTableRefusal::notFinite};
            }
        }
        for (const AxisColumn& column : ownColumns) {
            text += '\t';
            if (r >= static_cast<long>(column.values.size())) {
                text += '\t';
                continue;
            }
            const double field = column.axis->first + stepOf(*column.axis) * static_cast<double>(r);
            if (!std::isfinite(field)) {
                return {{}, AxisTableRefusal::notFinite};
            }
            appendCell(text, column.axis->unit == AxisUnit::point ? "%.0f" : "%.4f", field);
            text += '\t';
            if (!appendValue(column.values[static_cast<std::size_t>(r)])) {
                return {{}, AxisTableRefusal::notFinite};
            }
        }
        text += '\n';
    }
    return {std::move(text), AxisTableRefusal::none, static_cast<std::size_t>(rows)};
}

}  // namespace epr
