/*
 * Hands out a file's lines from a fixed buffer. next() copies up to a line feed and calls fill()
 * only once the buffer is used up, so a line may span several fills.
 */
#include "shell/line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace epr {

std::optional<std::ifstream> openRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    // With an error code, a missing or unreadable path gives false instead of an exception.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return in;
}

LineReader::LineReader(const std::filesystem::path& path, std::uintmax_t byteBudget)
    : in_(openRegularFile(path)), budgetLeft_(byteBudget) {}

bool LineReader::fill() {
    if (ended_ || !in_) {
        return false;
    }
    std::ifstream& in = *in_;
    if (budgetLeft_ == 0) {
        // More than the budget only when there is a byte beyond it.
        budgetSpent_ = in.peek() != std::ifstream::traits_type::eof();
        ended_ = true;
        return false;
    }
    const auto wanted =
        static_cast<std::streamsize>(std::min<std::uintmax_t>(buffer_.size(), budgetLeft_));
    in.read(buffer_.data(), wanted);
    // A short last read sets the stream's fail bit too, so the count decides and only bad() means
    // an error.
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad()) {
        failed_ = true;
        ended_ = true;
        return false;
    }
    budgetLeft_ -= got;
    begin_ = 0;
    end_ = got;
    if (got == 0) {
        ended_ = true;
        return false;
    }
    return true;
}

bool LineReader::next(std::string& line) {
    line.clear();
    // After a final line feed nothing is left, so no extra empty line is reported.
    if (begin_ == end_ && !fill()) {
        return false;
    }
    std::size_t seen = 0;  // characters of the line, kept or not
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const auto* breakAt = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        const std::size_t length =
            breakAt != nullptr ? static_cast<std::size_t>(breakAt - start) : end_ - begin_;
        // Beyond the limit the line is read past, never kept.
        if (line.size() < kSpectrumLineLimit) {
            line.append(start, std::min(length, kSpectrumLineLimit - line.size()));
        }
        seen += length;
        begin_ += length;
        if (breakAt != nullptr) {
            ++begin_;
            break;
        }
        // The file may end without a line feed; what was gathered still counts as a line.
        if (!fill()) {
            break;
        }
    }
    // A line of exactly 4096 characters stays unmarked; one of 4097 keeps 4096 and gets the mark.
    if (seen > kSpectrumLineLimit || budgetSpent_) {
        line += kCutLineMark;
    }
    return true;
}

}  // namespace epr
