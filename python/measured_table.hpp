#pragma once

// A measured spectrum given from Python as two arrays, written as the two-column text table
// (field in gauss, intensity) every reader takes, so that a fit loads it as it loads any file:
// the same checks of the field column, the same point limit. The file lives in a private
// temporary folder removed with the object.

#include <filesystem>
#include <span>

namespace epr::python {

class MeasuredTable {
  public:
    // Refuses arrays of unequal length with a batch::UsageError.
    MeasuredTable(std::span<const double> field, std::span<const double> intensity);
    ~MeasuredTable();
    MeasuredTable(const MeasuredTable&) = delete;
    MeasuredTable& operator=(const MeasuredTable&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

}  // namespace epr::python
