#pragma once

// The text --out-xy and "Store with field axis..." write, read back.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace epr::testing {

// Splits --out-xy's text into its heading and its rows of cells (an empty cell: not a number).
struct XyTable {
    std::string heading;
    std::vector<std::vector<double>> rows;
};

inline XyTable readXyTable(const std::string& text) {
    XyTable table;
    std::istringstream in(text);
    std::getline(in, table.heading);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            row.push_back(cell.empty() ? std::nan("") : std::stod(cell));
        }
        if (!line.empty() && line.back() == '\t') {
            row.push_back(std::nan(""));
        }
        table.rows.push_back(row);
    }
    return table;
}

}  // namespace epr::testing
