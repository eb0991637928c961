#include "shell/line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace epr {

LineReader::LineReader(const std::filesystem::path& path, std::uintmax_t byteBudget)
    : in_(path, std::ios::binary), budgetLeft_(byteBudget) {}

bool LineReader::fill() {
    if (ended_ || !in_.is_open()) {
        return false;
    }
    if (budgetLeft_ == 0) {
        // More than the budget only when there is a byte beyond it.
        budgetSpent_ = in_.peek() != std::ifstream::traits_type::eof();
        ended_ = true;
        return false;
    }
    const auto wanted =
        static_cast<std::streamsize>(std::min<std::uintmax_t>(buffer_.size(), budgetLeft_));
    in_.read(buffer_.data(), wanted);
    const auto got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) {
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
        if (!fill()) {
            break;
        }
    }
    if (seen > kSpectrumLineLimit || budgetSpent_) {
        line += kCutLineMark;
    }
    return true;
}

}  // namespace epr
