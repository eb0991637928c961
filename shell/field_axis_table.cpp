#include "shell/field_axis_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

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

AxisTableRows axisTableRows(const AxisTable& table) {
    AxisTableRows rows;
    std::vector<const AxisColumn*> columns;
    std::vector<const AxisColumn*> ownColumns;  // each on its own fields
    // The rows, as offsets from the axis's point 1: from the lowest start to the highest end.
    long firstRow = 0;
    long endRow = 0;
    for (const AxisColumn& column : table.columns) {
        if (column.values.empty()) {
            continue;
        }
        if (column.axis) {
            ownColumns.push_back(&column);
            continue;
        }
        const long end = column.shift + static_cast<long>(column.values.size());
        firstRow = columns.empty() ? column.shift : std::min<long>(firstRow, column.shift);
        endRow = columns.empty() ? end : std::max(endRow, end);
        columns.push_back(&column);
    }
    if (columns.empty() && ownColumns.empty()) {
        rows.refusal = AxisTableRefusal::nothingToStore;
        return rows;
    }
    const auto stepOf = [](const PlotAxis& a) {
        return a.points > 1 ? (a.last - a.first) / (a.points - 1) : 0.0;
    };
    const PlotAxis& axis = table.axis;
    rows.points = axis.unit == AxisUnit::point;
    const auto count = static_cast<std::size_t>(endRow - firstRow);
    const double step = stepOf(axis);
    rows.axis.reserve(count);
    for (long row = firstRow; row < endRow; ++row) {
        const double value = axis.first + step * static_cast<double>(row);
        if (!std::isfinite(value)) {
            return {AxisTableRefusal::notFinite};
        }
        rows.axis.push_back(value);
    }
    for (const AxisColumn* column : columns) {
        rows.names.push_back(column->name);
        std::vector<float>& cells =
            rows.cells.emplace_back(count, std::numeric_limits<float>::quiet_NaN());
        for (std::size_t index = 0; index < column->values.size(); ++index) {
            const float v = column->values[index];
            if (!std::isfinite(v)) {
                return {AxisTableRefusal::notFinite};
            }
            cells[static_cast<std::size_t>(column->shift - firstRow) + index] = v;
        }
    }
    for (const AxisColumn* column : ownColumns) {
        OwnAxisColumn& own = rows.ownColumns.emplace_back();
        own.name = column->name;
        own.points = column->axis->unit == AxisUnit::point;
        const double ownStep = stepOf(*column->axis);
        for (std::size_t r = 0; r < column->values.size(); ++r) {
            const double field = column->axis->first + ownStep * static_cast<double>(r);
            const float v = column->values[r];
            if (!std::isfinite(field) || !std::isfinite(v)) {
                return {AxisTableRefusal::notFinite};
            }
            own.fields.push_back(field);
            own.values.push_back(v);
        }
    }
    return rows;
}

AxisTableText axisTableText(const AxisTable& table) {
    const AxisTableRows rows = axisTableRows(table);
    if (rows.refusal != AxisTableRefusal::none) {
        return {{}, rows.refusal};
    }
    std::string text = rows.points ? "point" : "field_G";
    for (const std::string_view name : rows.names) {
        text += '\t';
        text += name;
    }
    std::size_t count = rows.axis.size();
    for (const OwnAxisColumn& own : rows.ownColumns) {
        text += '\t';
        text += own.name;
        text += own.points ? "_point\t" : "_field_G\t";
        text += own.name;
        count = std::max(count, own.values.size());
    }
    text += '\n';
    for (std::size_t row = 0; row < count; ++row) {
        const bool onAxis = row < rows.axis.size();
        if (onAxis) {
            appendCell(text, rows.points ? "%.0f" : "%.4f", rows.axis[row]);
        }
        for (const std::vector<float>& cells : rows.cells) {
            text += '\t';
            if (onAxis && !std::isnan(cells[row])) {  // not an empty cell
                appendCell(text, "%.7g", static_cast<double>(cells[row]));
            }
        }
        for (const OwnAxisColumn& own : rows.ownColumns) {
            text += '\t';
            if (row >= own.values.size()) {
                text += '\t';
                continue;
            }
            appendCell(text, own.points ? "%.0f" : "%.4f", own.fields[row]);
            text += '\t';
            appendCell(text, "%.7g", static_cast<double>(own.values[row]));
        }
        text += '\n';
    }
    return {std::move(text), AxisTableRefusal::none, count};
}

}  // namespace epr
