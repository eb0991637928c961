#include "importers/text_table_reader.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "importers/key_value_text.hpp"
#include "importers/measured_file.hpp"
#include "shell/line_reader.hpp"
#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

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

// The numbers of the data lines, row after row.
struct NumberTable {
    std::vector<double> numbers;
    std::vector<std::size_t> rowStarts;  // one past the last row included

    std::size_t rowCount() const { return rowStarts.empty() ? 0 : rowStarts.size() - 1; }
    std::size_t rowSize(std::size_t row) const { return rowStarts[row + 1] - rowStarts[row]; }
    double at(std::size_t row, std::size_t column) const {
        return numbers[rowStarts[row] + column];
    }
};

// The rows from `firstData` up to the first line that is not numbers; blank lines are passed
// over.
NumberTable readRows(const std::vector<std::string_view>& lines, std::size_t firstData,
                     DecimalMark mark) {
    NumberTable table;
    table.rowStarts.push_back(0);
    for (std::size_t k = firstData; k < lines.size(); ++k) {
        const auto row = parseRow(lines[k], mark);
        if (!row) {
            break;
        }
        if (!row->empty()) {
            table.numbers.insert(table.numbers.end(), row->begin(), row->end());
            table.rowStarts.push_back(table.numbers.size());
        }
    }
    return table;
}

// True when `word` stands alone (not inside a longer word) somewhere in `line`.
bool namesUnit(std::string_view line, std::string_view word) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (std::size_t at = line.find(word); at != std::string_view::npos;
         at = line.find(word, at + 1)) {
        const bool before = at == 0 || !isLetter(line[at - 1]);
        const std::size_t end = at + word.size();
        const bool after = end == line.size() || !isLetter(line[end]);
        if (before && after) {
            return true;
        }
    }
    return false;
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

ImportResult refused(const std::string& why) {
    return {std::nullopt, "text: " + why};
}

}  // namespace

ImportResult readTextTable(std::string_view text, const TextReadOptions& options) {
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
        return refused("no line of numbers");
    }
    std::size_t fewestNumbers = table.rowSize(0);
    std::size_t mostNumbers = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        fewestNumbers = std::min(fewestNumbers, table.rowSize(row));
        mostNumbers = std::max(mostNumbers, table.rowSize(row));
    }
    if (options.column == 0 && mostNumbers == 1) {
        return {std::nullopt, std::string(kOneValuePerLine)};
    }

    std::vector<double> fields;
    if (fewestNumbers >= 2) {
        fields.reserve(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            fields.push_back(table.at(row, 0));
        }
    }
    const bool steadyColumn = steadyDirection(fields) != 0;
    const bool numbering = steadyColumn && isPointNumbering(fields);
    const bool fieldColumn = steadyColumn && !numbering;
    std::size_t column = static_cast<std::size_t>(std::max(0, options.column));
    if (column == 0) {
        if (fewestNumbers < 2) {
            return refused("not every line has a second number: not a field/intensity table");
        }
        if (!steadyColumn) {
            return refused("the first column does not rise or fall steadily: no field axis");
        }
        column = 2;
    }
    if (column > fewestNumbers) {
        std::size_t shortRow = 0;
        while (table.rowSize(shortRow) >= column) {
            ++shortRow;
        }
        return refused("data line " + std::to_string(shortRow + 1) + " has no column " +
                       std::to_string(column));
    }

    MeasuredSpectrum spectrum;
    spectrum.values.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        spectrum.values.push_back(table.at(row, column - 1));
    }
    if (fieldColumn && column >= 2) {
        bool millitesla = options.fieldUnit == FieldUnit::millitesla;
        if (options.fieldUnit == FieldUnit::fromHeading) {
            millitesla =
                std::any_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(firstData),
                            [](std::string_view line) { return namesUnit(line, "mT"); });
        }
        const double scale = millitesla ? 10.0 : 1.0;
        spectrum.axis =
            FieldAxis{fields.front() * scale, fields.back() * scale,
                      static_cast<int>(std::min<std::size_t>(
                          rows, static_cast<std::size_t>(std::numeric_limits<int>::max())))};
        spectrum.format = "text field/intensity";
    } else if (numbering && column == 2) {
        spectrum.format = "text point/intensity";
    } else {
        spectrum.format = "text column " + std::to_string(column);
    }
    const std::size_t headCount = std::min(lines.size(), kHeadLineCount);
    spectrum.headLines.assign(lines.begin(),
                              lines.begin() + static_cast<std::ptrdiff_t>(headCount));
    return {std::move(spectrum), {}};
}

ImportResult readTextTableFile(const std::filesystem::path& path, const TextReadOptions& options) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return refused(content.reason);
    }
    return readTextTable(*content.bytes, options);
}

}  // namespace epr::importers
