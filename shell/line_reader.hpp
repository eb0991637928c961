#pragma once

// Reading a text file line by line with two bounds, so that a huge file, or one of endless
// lines, costs no more than its useful start: each line is kept as its first characters only,
// and no more than a given number of bytes of the file is looked at in all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace epr {

// Only the first this many characters of a line are kept; a longer line is kept as them and
// kCutLineMark, which no number or separator is, so that a number that does not end within
// them, or a line blank as far as that, makes the line a bad line.
inline constexpr std::size_t kSpectrumLineLimit = 4096;
inline constexpr char kCutLineMark = '\x01';

// What a reader of lines looks at in one file at most: far more than the longest useful file
// (10 000 values on lines of 4096 characters) and read in a small part of a second.
inline constexpr std::uintmax_t kLineReadBudget = std::uintmax_t{64} << 20;

// The file at `path` opened for reading when it is a regular file (not a folder, a device or
// a pipe, which a reader could wait on or never finish); nothing otherwise.
std::optional<std::ifstream> openRegularFile(const std::filesystem::path& path);

class LineReader {
  public:
    // Opens `path` when it is a regular file; reads at most `byteBudget` of its bytes.
    LineReader(const std::filesystem::path& path, std::uintmax_t byteBudget = kLineReadBudget);

    bool isOpen() const { return in_.has_value(); }
    // The next line without its line feed, cut to kSpectrumLineLimit characters and
    // kCutLineMark; false at the end of the file, after a read error and once the budget is
    // spent. The line the budget ends in ends there, with kCutLineMark when it had more.
    bool next(std::string& line);
    // A read error (not the end of the file) ended the reading.
    bool failed() const { return failed_; }
    // The reading stopped at the budget with more of the file left.
    bool budgetSpent() const { return budgetSpent_; }

  private:
    // Refills the buffer; false at the end, at an error or at the budget.
    bool fill();

    std::optional<std::ifstream> in_;
    std::array<char, 1 << 16> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uintmax_t budgetLeft_ = 0;
    bool failed_ = false;
    bool budgetSpent_ = false;
    bool ended_ = false;
};

}  // namespace epr
