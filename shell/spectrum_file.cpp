#include "shell/spectrum_file.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <sstream>

#include "shell/number_text.hpp"
#include "shell/value_range.hpp"

namespace epr {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

constexpr std::size_t kValueWidth = 7;
constexpr double kValueScale = 1e4;  // 4 decimals
constexpr std::string_view kLineEnd = "\r\n";

// Writes the value right-aligned into its 7 characters, as "%7.4f" prints it, or asterisks
// when it needs more room or is not a number. A float times 10^4 is exact in double (24 + 10
// significant bits), so rounding that product to an integer in the current rounding mode is
// the rounding printf makes of the exact value (to nearest, ties to even); a negative value that
// rounds to zero keeps its sign, as in printf.
void writeValueText(float value, std::span<char, kValueWidth> field) {
    const double scaled = std::nearbyint(static_cast<double>(value) * kValueScale);
    if (!(std::fabs(scaled) < 1e6)) {  // 100.0000 and beyond, or not a number
        std::fill(field.begin(), field.end(), '*');
        return;
    }
    const auto magnitude = static_cast<std::uint32_t>(std::fabs(scaled));
    const std::uint32_t fraction = magnitude % 10000;
    std::array<char, kValueWidth + 1> text{};
    char* end = text.data();
    if (std::signbit(scaled)) {
        *end++ = '-';
    }
    end = std::to_chars(end, text.data() + text.size(), magnitude / 10000).ptr;
    *end++ = '.';
    for (std::uint32_t unit = 1000; unit > 0; unit /= 10) {
        *end++ = static_cast<char>('0' + fraction / unit % 10);
    }
    const auto length = static_cast<std::size_t>(end - text.data());
    if (length > kValueWidth) {  // -10.0000 and below
        std::fill(field.begin(), field.end(), '*');
        return;
    }
    const std::size_t padding = kValueWidth - length;
    std::fill_n(field.begin(), padding, ' ');
    std::copy(text.data(), end, field.begin() + static_cast<std::ptrdiff_t>(padding));
}

}  // namespace

std::string spectrumValueText(float value) {
    std::string text(kValueWidth, ' ');
    writeValueText(value, std::span<char, kValueWidth>(text.data(), kValueWidth));
    return text;
}

std::string spectrumFileText(std::span<const float> values) {
    constexpr std::size_t kLineLength = kValueWidth + kLineEnd.size();
    std::string text(values.size() * kLineLength, ' ');
    char* line = text.data();
    for (const float v : values) {
        writeValueText(v, std::span<char, kValueWidth>(line, kValueWidth));
        std::copy(kLineEnd.begin(), kLineEnd.end(), line + kValueWidth);
        line += kLineLength;
    }
    return text;
}

std::optional<float> parseSpectrumLine(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    line.remove_prefix(start);
    const auto number = parseLeadingNumber(line);
    if (!number) {
        return std::nullopt;
    }
    if (number->length < line.size() && !isSeparator(line[number->length]) &&
        line[number->length] != '\r') {
        return std::nullopt;
    }
    return static_cast<float>(number->value);
}

namespace {

// Reads lines through `nextLine(line)` (false at the end) until the end, a bad line, or
// `maxValues` values.
template <class NextLine>
SpectrumReading readSpectrumLines(NextLine nextLine, std::size_t maxValues) {
    SpectrumReading reading;
    std::string_view line;
    while (reading.values.size() < maxValues && nextLine(line)) {
        if (std::all_of(line.begin(), line.end(), isBlank)) {
            continue;
        }
        const auto value = parseSpectrumLine(line);
        if (!value) {
            reading.stoppedOnBadLine = true;
            break;
        }
        reading.values.push_back(*value);
    }
    return reading;
}

}  // namespace

SpectrumReading readSpectrumText(std::string_view text, std::size_t maxValues) {
    std::size_t position = 0;
    std::string cut;
    return readSpectrumLines(
        [&](std::string_view& line) {
            if (position >= text.size()) {
                return false;
            }
            std::size_t end = text.find('\n', position);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            line = text.substr(position, end - position);
            position = end + 1;
            if (line.size() > kSpectrumLineLimit) {
                // As the file reader keeps it.
                cut.assign(line.substr(0, kSpectrumLineLimit));
                cut += kCutLineMark;
                line = cut;
            }
            return true;
        },
        maxValues);
}

std::optional<SpectrumReading> readSpectrumFile(const std::filesystem::path& path,
                                                std::size_t maxValues) {
    LineReader reader(path);
    if (!reader.isOpen()) {
        return std::nullopt;
    }
    std::string buffer;
    SpectrumReading reading = readSpectrumLines(
        [&](std::string_view& line) {
            if (!reader.next(buffer)) {
                return false;
            }
            line = buffer;
            return true;
        },
        maxValues);
    if (reader.failed()) {
        return std::nullopt;
    }
    // A file that goes on beyond what a reader looks at ends there as on a bad line.
    reading.stoppedOnBadLine = reading.stoppedOnBadLine || reader.budgetSpent();
    return reading;
}

std::string_view describe(SpectrumRefusal refusal) {
    switch (refusal) {
        case SpectrumRefusal::none:
            return "accepted";
        case SpectrumRefusal::cannotOpen:
            return "the file cannot be opened";
        case SpectrumRefusal::badLineTooEarly:
            return "a line that is not a number comes before the 21st value";
        case SpectrumRefusal::tooFewValues:
            return "the file holds fewer than 4 values";
        case SpectrumRefusal::rangeTooLarge:
            return "the values span more than single precision holds";
    }
    return "refused";
}

SpectrumRefusal acceptExperimentalSpectrum(const SpectrumReading& reading, SpectrumTrace& trace,
                                           int& pointCount) {
    if (reading.stoppedOnBadLine && reading.values.size() < kMinimumValuesBeforeBadLine) {
        return SpectrumRefusal::badLineTooEarly;
    }
    if (reading.values.size() < kMinimumSpectrumValues) {
        return SpectrumRefusal::tooFewValues;
    }
    const std::size_t n = std::min<std::size_t>(reading.values.size(), kTraceCapacity);
    // The offset and the peak-to-peak in double: values near the single-precision limit of
    // opposite signs are further apart than a float holds. What is left for the trace lies in
    // -1 ... 1; only an amplitude beyond single precision is refused.
    const auto [offset, peakToPeak] =
        offsetAndRange(std::span<const float>(reading.values).first(n));
    if (peakToPeak > static_cast<double>(std::numeric_limits<float>::max())) {
        return SpectrumRefusal::rangeTooLarge;
    }
    const double divisor = peakToPeak > 0.0 ? peakToPeak : 1.0;
    pointCount = static_cast<int>(n);
    for (std::size_t i = 0; i < n; ++i) {
        trace.values[i] =
            static_cast<float>((static_cast<double>(reading.values[i]) - offset) / divisor);
    }
    trace.values[0] = 0.0f;
    // A shorter file leaves nothing of an earlier, longer one behind it.
    std::fill(trace.values.begin() + static_cast<std::ptrdiff_t>(n), trace.values.end(), 0.0f);
    trace.amplitude = static_cast<float>(peakToPeak);
    return SpectrumRefusal::none;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::optional<std::ifstream> opened = openRegularFile(path);
    if (!opened) {
        return std::nullopt;
    }
    std::ifstream& in = *opened;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(content).str();
}

SpectrumRefusal loadSpectrumFile(const std::filesystem::path& path, SpectrumTrace& trace,
                                 int& pointCount) {
    // Only as many lines as the trace can take are read: a huge file costs no more than its
    // first 1024 values.
    const auto reading = readSpectrumFile(path);
    if (!reading) {
        return SpectrumRefusal::cannotOpen;
    }
    return acceptExperimentalSpectrum(*reading, trace, pointCount);
}

StoreOutcome storeSpectrumFile(const std::filesystem::path& path, std::span<const float> values,
                               bool replaceExisting) {
    return storeTextFile(path, spectrumFileText(values), replaceExisting);
}

}  // namespace epr
