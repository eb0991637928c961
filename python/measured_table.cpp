#include "python/measured_table.hpp"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "batch/batch.hpp"

namespace epr::python {

namespace {

std::filesystem::path privateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp != nullptr && *tmp != '\0' ? std::string(tmp) : std::string("/tmp")) +
        "/eprsuite-measured.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw batch::UsageError("cannot make a temporary folder for the measured spectrum");
    }
    return pattern;
}

}  // namespace

MeasuredTable::MeasuredTable(std::span<const double> field, std::span<const double> intensity) {
    if (field.size() != intensity.size()) {
        throw batch::UsageError("the measured field and intensity arrays differ in length (" +
                                std::to_string(field.size()) + " and " +
                                std::to_string(intensity.size()) + " values)");
    }
    folder_ = privateFolder();
    path_ = folder_ / "measured.txt";
    std::string text;
    char line[80];
    for (std::size_t i = 0; i < field.size(); ++i) {
        std::snprintf(line, sizeof line, "%.17g\t%.17g\n", field[i], intensity[i]);
        text += line;
    }
    std::ofstream out(path_, std::ios::binary);
    out << text;
    if (!out.flush()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw batch::UsageError("cannot write the measured spectrum to a temporary file");
    }
}

MeasuredTable::~MeasuredTable() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace epr::python
