#include "importers/text_table_reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "importers/column_heading.hpp"
#include "importers/key_value_text.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"
#include "shell/line_reader.hpp"
#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
enum class DecimalMark { point, comma };

bool isSeparator(char c, DecimalMark mark) {
    return c == ' ' || c == '\t' || c == ';' || (mark == DecimalMark::point && c == ',');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The numbers of one line, empty for a blank line, or nothing when a word is not a number or
// the line is longer than a line reader keeps (no table has such lines; an endless one costs
// nothing then).
std::optional<std::vector<double>> parseRow(std::string_view line, DecimalMark mark) {
    if (line.size() > kSpectrumLineLimit) {
        return std::nullopt;
    }
    std::vector<double> row;
    std::string word;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i], mark)) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        word.clear();
        while (i < line.size() && !isSeparator(line[i], mark)) {
            word += mark == DecimalMark::comma && line[i] == ',' ? '.' : line[i];
            ++i;
        }
        const auto value = parseWholeNumber(word);
        if (!value) {
            return std::nullopt;
        }
        row.push_back(*value);
    }
    return row;
}

bool isNumberRow(std::string_view line) {
    for (const DecimalMark mark : {DecimalMark::point, DecimalMark::comma}) {
        const auto row = parseRow(line, mark);
        if (row && !row->empty()) {
            return true;
        }
    }
    return false;
}

bool hasCommaBetweenDigits(std::string_view line) {
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (line[i] == ',' && isDigit(line[i - 1]) && isDigit(line[i + 1])) {
            return true;
        }
    }
    return false;
}

// True when a tab, blank or semicolon stands between two words of the line.
bool hasInnerSeparator(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t;");
    const std::size_t last = line.find_last_not_of(" \t;");
    return first != std::string_view::npos &&
           line.substr(first, last - first + 1).find_first_of(" \t;") != std::string_view::npos;
}

// Decimal commas when no line of numbers has a decimal point and commas stand inside numbers
// that tabs, blanks or semicolons separate; otherwise commas separate numbers.
DecimalMark decimalMarkOf(const std::vector<std::string_view>& lines, std::size_t firstData) {
    bool commaInsideNumbers = false;
    for (std::size_t k = firstData; k < lines.size() && isNumberRow(lines[k]); ++k) {
        if (lines[k].find('.') != std::string_view::npos) {
            return DecimalMark::point;
        }
        commaInsideNumbers =
            commaInsideNumbers || (hasCommaBetweenDigits(lines[k]) && hasInnerSeparator(lines[k]));
    }
    return commaInsideNumbers ? DecimalMark::comma : DecimalMark::point;
}

// True when the line's first word starts as a number does: a digit, after an optional sign and
// decimal point ("-----" under a heading does not).
bool startsLikeANumber(std::string_view line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at != std::string_view::npos && (line[at] == '+' || line[at] == '-')) {
        ++at;
    }
    if (at < line.size() && (line[at] == '.' || line[at] == ',')) {
        ++at;
    }
    return at < line.size() && isDigit(line[at]);
}

// True when the line holds only rule characters ("-----", "=====").
bool isRule(std::string_view line) {
    return line.find_first_not_of(" \t-=_*~+|") == std::string_view::npos;
}

// The numbers of the data lines, row after row, with the line each came from.
struct NumberTable {
    std::vector<double> numbers;
    std::vector<std::size_t> rowStarts;  // one past the last row included
    std::vector<std::size_t> rowLines;   // the line index of each row
    // The first line among the data that is not a row of numbers and has rows after it, or
    // that starts like one.
    std::optional<std::size_t> badLineInside;

    std::size_t rowCount() const { return rowStarts.empty() ? 0 : rowStarts.size() - 1; }
    std::size_t rowSize(std::size_t row) const { return rowStarts[row + 1] - rowStarts[row]; }
    double at(std::size_t row, std::size_t column) const {
        return numbers[rowStarts[row] + column];
    }
    std::vector<double> column(std::size_t column) const {
        std::vector<double> values;
        values.reserve(rowCount());
        for (std::size_t row = 0; row < rowCount(); ++row) {
            values.push_back(at(row, column));
        }
        return values;
    }
};

// Every row of numbers from `firstData` on; blank lines are passed over, and so is the text
// after the last row.
NumberTable readRows(const std::vector<std::string_view>& lines, std::size_t firstData,
                     DecimalMark mark) {
    NumberTable table;
    table.rowStarts.push_back(0);
    std::optional<std::size_t> pendingBad;
    for (std::size_t k = firstData; k < lines.size(); ++k) {
        const auto row = parseRow(lines[k], mark);
        if (!row) {
            if (!pendingBad) {
                pendingBad = k;
            }
            // A line that starts like a number is a broken row also after the last good one.
            if (startsLikeANumber(lines[k]) && !table.badLineInside) {
                table.badLineInside = k;
            }
            continue;
        }
        if (row->empty()) {
            continue;
        }
        if (pendingBad && !table.badLineInside) {
            table.badLineInside = pendingBad;
        }
        table.numbers.insert(table.numbers.end(), row->begin(), row->end());
        table.rowStarts.push_back(table.numbers.size());
        table.rowLines.push_back(k);
    }
    return table;
}

// 1 when the values rise steadily, -1 when they fall steadily, else 0.
int steadyDirection(const std::vector<double>& column) {
    if (column.size() < 2) {
        return 0;
    }
    const int direction = column[1] > column[0] ? 1 : -1;
    for (std::size_t i = 1; i < column.size(); ++i) {
        const double step = column[i] - column[i - 1];
        if (!(direction > 0 ? step > 0.0 : step < 0.0)) {
            return 0;
        }
    }
    return direction;
}

// True when the column numbers the points (0, 1, 2, ... or 1, 2, 3, ...) instead of giving
// their fields.
bool isPointNumbering(const std::vector<double>& column) {
    if (column.empty() || (column[0] != 0.0 && column[0] != 1.0)) {
        return false;
    }
    for (std::size_t i = 1; i < column.size(); ++i) {
        if (column[i] != column[i - 1] + 1.0) {
            return false;
        }
    }
    return true;
}

// The last line before the data that is neither blank nor a rule: the heading, if the file has
// one.
std::optional<std::string_view> headingLine(const std::vector<std::string_view>& lines,
                                            std::size_t firstData) {
    for (std::size_t k = firstData; k > 0; --k) {
        if (!isRule(lines[k - 1])) {
            return lines[k - 1];
        }
    }
    return std::nullopt;
}

ImportResult refused(const std::string& why, FileKind kind) {
    return {std::nullopt, "text: " + why, kind};
}

std::string lineText(std::size_t lineIndex) {
    return "line " + std::to_string(lineIndex + 1);
}

std::string columnText(std::size_t column) {
    return "column " + std::to_string(column + 1);
}

// How the columns of a table were told apart: which one holds the field, if any, and which one
// is the spectrum when none is chosen (both from 0).
struct ColumnRoles {
    std::optional<std::size_t> field;
    std::size_t intensity = 1;
    bool numbered = false;  // the first column numbers the points
};

ColumnRoles columnRoles(const NumberTable& table, std::size_t fewestNumbers) {
    ColumnRoles roles;
    if (fewestNumbers < 2) {
        return roles;
    }
    const std::vector<double> first = table.column(0);
    if (steadyDirection(first) == 0) {
        return roles;
    }
    if (!isPointNumbering(first)) {
        roles.field = 0;
        return roles;
    }
    roles.numbered = true;
    if (fewestNumbers >= 3 && steadyDirection(table.column(1)) != 0) {
        roles.field = 1;
        roles.intensity = 2;
    }
    return roles;
}

// The field axis of column `column`, in gauss, or why the column is no field sweep.
struct FieldColumn {
    std::optional<FieldAxis> axis;
    std::string refusal;
};

FieldColumn fieldColumn(const NumberTable& table, std::size_t column, std::size_t columns,
                        const std::vector<std::string_view>& lines, std::size_t firstData,
                        FieldUnit unit) {
    double gaussPerUnit = unit == FieldUnit::millitesla ? 10.0 : 1.0;
    const auto heading = headingLine(lines, firstData);
    const auto label = heading ? columnLabel(*heading, columns, column) : std::nullopt;
    if (label && label->quantity && *label->quantity != AxisQuantity::field) {
        return {std::nullopt, columnText(column) + " is " +
                                  std::string(describe(*label->quantity)) + " (heading '" +
                                  label->text + "'), not a field: only field sweeps are read"};
    }
    if (unit == FieldUnit::fromHeading && label && label->unit) {
        gaussPerUnit = label->unit->gaussPerUnit;
    }
    std::vector<double> fields = table.column(column);
    for (double& field : fields) {
        field *= gaussPerUnit;
    }
    const std::string span = fieldText(fields.front()) + " ... " + fieldText(fields.back()) + " G";
    if (std::any_of(fields.begin(), fields.end(),
                    [](double f) { return !(std::fabs(f) <= kLargestSweepField); })) {
        return {std::nullopt, columnText(column) + " (" + span +
                                  ") lies beyond any magnet's field: it is no field axis"};
    }
    if (spacingDeviation(fields) > kLargestSpacingDeviation) {
        return {std::nullopt, columnText(column) + " (" + span +
                                  ") is far from evenly spaced: it is no field sweep"};
    }
    const int points = static_cast<int>(std::min<std::size_t>(
        fields.size(), static_cast<std::size_t>(std::numeric_limits<int>::max())));
    return {FieldAxis{fields.front(), fields.back(), points}, {}};
}

}  // namespace

ImportResult readTextTable(std::string_view text, const TextReadOptions& options) {
    if (text.starts_with(kUtf8Mark)) {
        text.remove_prefix(kUtf8Mark.size());
    }
    const auto lines = splitLines(text);
    std::size_t firstData = 0;
    if (options.skipLines) {
        firstData =
            std::min(lines.size(), static_cast<std::size_t>(std::max(0, *options.skipLines)));
    } else {
        while (firstData < lines.size() && !isNumberRow(lines[firstData])) {
            ++firstData;
        }
    }
    const DecimalMark mark = decimalMarkOf(lines, firstData);

    const NumberTable table = readRows(lines, firstData, mark);
    const std::size_t rows = table.rowCount();
    if (rows == 0) {
        return refused("no line of numbers", FileKind::otherText);
    }
    std::size_t fewestNumbers = table.rowSize(0);
    std::size_t mostNumbers = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        fewestNumbers = std::min(fewestNumbers, table.rowSize(row));
        mostNumbers = std::max(mostNumbers, table.rowSize(row));
    }
    if (options.column == 0 && mostNumbers == 1) {
        return {std::nullopt, std::string(kOneValuePerLine), FileKind::otherText};
    }
    const ColumnRoles roles = columnRoles(table, fewestNumbers);
    if (options.column == 0) {
        if (fewestNumbers < 2) {
            return refused("not every line has a second number: not a field/intensity table",
                           FileKind::otherText);
        }
        if (!roles.field && !roles.numbered) {
            return refused("the first column does not rise or fall steadily: no field axis",
                           FileKind::otherText);
        }
    }
    // From here on the file is a table, and a refusal is final.
    if (table.badLineInside) {
        const std::string_view line = lines[*table.badLineInside];
        return refused(
            lineText(*table.badLineInside) +
                (line.size() > kSpectrumLineLimit
                     ? " is longer than " + std::to_string(kSpectrumLineLimit) + " characters"
                     : " is not a row of numbers"),
            FileKind::table);
    }
    const std::size_t column =
        options.column > 0 ? static_cast<std::size_t>(options.column - 1) : roles.intensity;
    if (column + 1 > fewestNumbers) {
        std::size_t shortRow = 0;
        while (table.rowSize(shortRow) > column) {
            ++shortRow;
        }
        return refused(lineText(table.rowLines[shortRow]) + " has no " + columnText(column),
                       FileKind::table);
    }

    MeasuredSpectrum spectrum;
    spectrum.values = table.column(column);
    if (roles.field && *roles.field != column) {
        FieldColumn field =
            fieldColumn(table, *roles.field, table.rowSize(0), lines, firstData, options.fieldUnit);
        if (!field.axis) {
            return refused(field.refusal, FileKind::table);
        }
        spectrum.axis = field.axis;
        spectrum.format = "text field/intensity";
    } else if (roles.numbered && column == 1) {
        spectrum.format = "text point/intensity";
    } else {
        spectrum.format = "text " + columnText(column);
    }
    const std::size_t headCount = std::min(lines.size(), kHeadLineCount);
    spectrum.headLines.assign(lines.begin(),
                              lines.begin() + static_cast<std::ptrdiff_t>(headCount));
    return {std::move(spectrum), {}, FileKind::table};
}

ImportResult readTextTableFile(const std::filesystem::path& path, const TextReadOptions& options) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return {std::nullopt, "text: " + content.reason,
                content.tooLarge ? FileKind::tooLarge : FileKind::cannotOpen};
    }
    return readTextTable(*content.bytes, options);
}

}  // namespace epr::importers
