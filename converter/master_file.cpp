#include "converter/master_file.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <optional>
#include <span>

#include "converter/fallowmere_parameters.hpp"
#include "importers/measured_spectrum.hpp"
#include "importers/suite_trace.hpp"
#include "shell/number_text.hpp"
#include "shell/spectrum_file.hpp"
#include "shell/value_range.hpp"

namespace epr::converter {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Walks a text line by line; a line's break (LF or CR LF) is not part of it.
class LineCursor {
  public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    std::optional<std::string_view> next() {
        if (position_ >= text_.size()) {
            return std::nullopt;
        }
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) {
            end = text_.size();
        }
        std::string_view line = text_.substr(position_, end - position_);
        position_ = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        return line;
    }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
};

std::string_view skipSeparators(std::string_view text) {
    const auto start = std::find_if_not(text.begin(), text.end(), isSeparator);
    return text.substr(static_cast<std::size_t>(start - text.begin()));
}

enum class Step { value, endOfData, readError };

// One reading step: `count` numbers starting on a new line, of which the last is kept. Empty
// lines are passed over; a line that runs out of numbers before the step is complete hands over
// to the next line, whose rest is then ignored like the rest of every line.
Step readStep(LineCursor& lines, int count, float& kept) {
    std::string_view rest;
    for (int taken = 0; taken < count;) {
        rest = skipSeparators(rest);
        if (rest.empty()) {
            const auto line = lines.next();
            if (!line) {
                return Step::endOfData;
            }
            rest = *line;
            continue;
        }
        const auto number = parseLeadingNumber(rest);
        if (!number || (number->length < rest.size() && !isSeparator(rest[number->length]))) {
            return Step::readError;
        }
        kept = static_cast<float>(number->value);
        rest.remove_prefix(number->length);
        ++taken;
    }
    return Step::value;
}

std::string headLineText(std::string_view line) {
    std::string text(line.substr(0, kHeadLineWidth));
    text.resize(kHeadLineWidth, ' ');
    return text;
}

// The first rawCount values less the first one, normalised to a range of 1; rawRange keeps the
// range before. The offset and the range in double: values near the single-precision limit of
// opposite signs lie further apart than a float holds. The normalised values lie in -1 ... 1; a
// range beyond single precision is refused, the values kept as read.
ConverterRefusal removeOffsetAndNormalise(ConverterState& state) {
    const std::span<float> values =
        std::span<float>(state.rawValues).first(static_cast<std::size_t>(state.rawCount));
    const auto [offset, range] = offsetAndRange(values);
    if (range > static_cast<double>(std::numeric_limits<float>::max())) {
        return ConverterRefusal::rangeTooLarge;
    }
    const double divisor = range > 0.0 ? range : 1.0;
    for (float& v : values) {
        v = static_cast<float>((static_cast<double>(v) - offset) / divisor);
    }
    state.rawValues[0] = 0.0f;
    state.rawRange = static_cast<float>(range);
    return ConverterRefusal::none;
}

}  // namespace

void openMasterText(ConverterState& state, std::string text) {
    LineCursor lines(text);
    for (auto& headLine : state.headLines) {
        const auto line = lines.next();
        if (!line) {
            break;
        }
        headLine = headLineText(*line);
    }
    state.openMaster = std::move(text);
    state.openMeasured.reset();
    state.measuredSweep = {};
    state.measuredFormat.clear();
    state.measuredWarnings.clear();
}

std::optional<std::string> readMasterText(const std::filesystem::path& path) {
    LineReader in(path);
    if (!in.isOpen()) {
        return std::nullopt;
    }
    // The lines that can be heading lines are all kept, blank or not; after them only lines
    // with something on them (blank ones are passed over by the reading), and no more than the
    // values can fill in two-column mode. Beyond the head lines a line is kept as its first
    // characters only (a heading line is skipped whole, a data line's numbers are at its
    // start): a huge file costs no more than that.
    constexpr int kLeadingLines = kMaxSkipLines + kHeadLineCount;
    constexpr int kDataLines = 2 * kMaxMasterValues;
    constexpr std::size_t kKeptLineStart = 256;
    std::string text;
    std::string line;
    int leading = 0;
    int data = 0;
    while (data < kDataLines && in.next(line)) {
        if (leading >= kHeadLineCount && line.size() > kKeptLineStart) {
            line.resize(kKeptLineStart);
            line += kCutLineMark;
        }
        if (leading < kLeadingLines) {
            ++leading;
        } else if (std::all_of(line.begin(), line.end(), isSeparator)) {
            continue;
        } else {
            ++data;
        }
        text += line;
        text += '\n';
    }
    if (in.failed()) {
        return std::nullopt;
    }
    return text;
}

ConverterRefusal readMasterHead(ConverterState& state, const std::filesystem::path& path,
                                std::string* reason) {
    state.openMaster.reset();
    state.openMeasured.reset();
    const auto refuse = [reason](std::string why) {
        if (reason != nullptr) {
            *reason = std::move(why);
        }
        return ConverterRefusal::cannotOpen;
    };
    const importers::ImportResult measured = importers::readMeasuredSpectrum(path);
    if (measured.kind == importers::FileKind::unsupported) {
        // A binary file of a format not read: the same refusal as every other program's.
        return refuse(measured.reason);
    }
    if (measured.kind != importers::FileKind::spectrometer) {
        // Every text file is read in the chosen mode, as always, and as far as its values go
        // (also one beyond the readers' size limit).
        auto text = readMasterText(path);
        if (!text) {
            return refuse(describe(ConverterRefusal::cannotOpen));
        }
        openMasterText(state, std::move(*text));
        return ConverterRefusal::none;
    }
    if (!measured.spectrum) {
        return refuse(measured.reason);
    }
    importers::SuiteValues values =
        importers::suiteTraceValues(measured.spectrum->values, std::numeric_limits<int>::max());
    if (values.values.empty()) {
        return refuse(values.reason);
    }
    const auto& lines = measured.spectrum->headLines;
    const std::size_t shown = std::min(lines.size(), state.headLines.size());
    for (std::size_t k = 0; k < shown; ++k) {
        state.headLines[k] = headLineText(lines[k]);
    }
    state.measuredSweep = {measured.spectrum->axis, measured.spectrum->frequencyMHz};
    state.measuredFormat = measured.spectrum->format;
    state.measuredWarnings = measured.spectrum->warnings;
    state.openMeasured = std::move(values.values);
    return ConverterRefusal::none;
}

std::string headLineDisplayText(std::string_view headLine) {
    const auto first = std::find_if_not(headLine.begin(), headLine.end(), isBlank);
    const auto last = std::find_if_not(headLine.rbegin(), headLine.rend(), isBlank).base();
    std::string text = first < last ? std::string(first, last) : std::string();
    text += ' ';
    return text;
}

ConverterRefusal readMasterValues(ConverterState& state) {
    if (state.openMeasured) {
        const std::vector<float> measured = std::move(*state.openMeasured);
        state.openMeasured.reset();
        const std::size_t n = std::min(measured.size(), static_cast<std::size_t>(kMaxMasterValues));
        std::copy_n(measured.begin(), n, state.rawValues.begin());
        state.rawCount = static_cast<int>(n);
        return removeOffsetAndNormalise(state);
    }
    if (!state.openMaster) {
        state.rawCount = 0;
        return ConverterRefusal::nothingToRead;
    }
    // Reading closes the file: its text leaves the state.
    const std::string text = std::move(*state.openMaster);
    state.openMaster.reset();

    LineCursor lines(text);
    for (int skipped = 0; skipped < state.skipLines; ++skipped) {
        if (!lines.next()) {
            break;
        }
    }
    const int numbersPerStep = state.twoColumn != 0 ? 2 : 1;
    int n = 0;
    bool readError = false;
    while (n < kMaxMasterValues) {
        float value = 0.0f;
        const Step step = readStep(lines, numbersPerStep, value);
        if (step == Step::endOfData) {
            break;
        }
        if (step == Step::readError) {
            readError = true;
            break;
        }
        state.rawValues[static_cast<std::size_t>(n)] = value;
        ++n;
    }
    state.rawCount = n;
    if (readError && n < static_cast<int>(kMinimumValuesBeforeBadLine)) {
        return ConverterRefusal::badLineTooEarly;
    }
    return removeOffsetAndNormalise(state);
    return ConverterRefusal::none;
}

}  // namespace epr::converter
