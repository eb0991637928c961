#include "shell/spectrum_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "shell/number_text.hpp"

namespace epr {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

}  // namespace

std::string spectrumValueText(float value) {
    if (!std::isfinite(value)) {
        return "*******";
    }
    char buffer[48];
    const int length = std::snprintf(buffer, sizeof buffer, "%7.4f", static_cast<double>(value));
    if (length != 7) {
        return "*******";
    }
    return buffer;
}

std::string spectrumFileText(std::span<const float> values) {
    std::string text;
    text.reserve(values.size() * 9);
    for (const float v : values) {
        text += spectrumValueText(v);
        text += "\r\n";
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

SpectrumReading readSpectrumText(std::string_view text, std::size_t maxValues) {
    SpectrumReading reading;
    std::size_t position = 0;
    while (position < text.size() && reading.values.size() < maxValues) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(position, end - position);
        position = end + 1;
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
    pointCount = static_cast<int>(n);
    std::copy_n(reading.values.begin(), n, trace.values.begin());
    // A shorter file leaves nothing of an earlier, longer one behind it.
    std::fill(trace.values.begin() + static_cast<std::ptrdiff_t>(n), trace.values.end(), 0.0f);
    const float offset = trace.values[0];
    for (std::size_t i = 1; i < n; ++i) {
        trace.values[i] -= offset;
    }
    trace.values[0] = 0.0f;
    trace.amplitude = normaliseTrace(trace.first(pointCount));
    return SpectrumRefusal::none;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(content).str();
}

SpectrumRefusal loadSpectrumFile(const std::filesystem::path& path, SpectrumTrace& trace,
                                 int& pointCount) {
    const auto text = readWholeFile(path);
    if (!text) {
        return SpectrumRefusal::cannotOpen;
    }
    return acceptExperimentalSpectrum(readSpectrumText(*text), trace, pointCount);
}

std::string_view describe(StoreFailure failure) {
    switch (failure) {
        case StoreFailure::none:
            return "stored";
        case StoreFailure::exists:
            return "a file of that name exists and is never replaced";
        case StoreFailure::cannotCreate:
            return "the file cannot be created";
        case StoreFailure::writeFailed:
            return "writing the file failed";
    }
    return "not stored";
}

StoreFailure storeTextFile(const std::filesystem::path& path, std::string_view text,
                           bool replaceExisting) {
    // "x" creates the file exclusively, so an existing file is never truncated.
    std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen(path.c_str(), replaceExisting ? "wb" : "wbx"));
    if (!file) {
        return errno == EEXIST ? StoreFailure::exists : StoreFailure::cannotCreate;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    const bool closed = std::fclose(file.release()) == 0;
    return written && closed ? StoreFailure::none : StoreFailure::writeFailed;
}

StoreFailure storeSpectrumFile(const std::filesystem::path& path, std::span<const float> values,
                               bool replaceExisting) {
    return storeTextFile(path, spectrumFileText(values), replaceExisting);
}

}  // namespace epr
