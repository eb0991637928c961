#include "importers/esp_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "importers/key_value_text.hpp"
#include "importers/measured_file.hpp"

namespace epr::importers {

namespace {

constexpr std::size_t kValueBytes = 4;
constexpr long long kMaxPoints = 1LL << 40;

// Float readings of integer data are denormal, not a number, or beyond any measured value; a
// float reading outside these magnitudes (zero apart) is taken as the wrong interpretation.
constexpr double kSmallestPlausible = 1.0e-30;
constexpr double kLargestPlausible = 1.0e30;
// An integer reading in which no value fits into 24 bits is the bit pattern of floats.
constexpr double kLargestPlainInteger = 16777216.0;
// A later guess replaces an earlier one only when it is clearly smoother.
constexpr double kClearlySmoother = 0.8;

constexpr std::array kEspKeys = {"DOS", "JSS", "JON", "JRE", "JDA", "JTM", "JCO", "JNS",
                                 "JSD", "JEX", "JUN", "GST", "GSI", "HCF", "HSW", "MF",
                                 "MP",  "RMA", "RRG", "RCT", "RTC", "RES", "ANZ", "TE"};

ImportResult refused(const std::string& why) {
    return {std::nullopt, "ESP: " + why};
}

bool isEspKeyLine(std::string_view line) {
    const std::size_t end = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, end);
    return std::find(kEspKeys.begin(), kEspKeys.end(), word) != kEspKeys.end();
}

// Lower is more plausible: 0 for a reading that looks like measured values, 1 for integers that
// look like float bit patterns, 2 for an impossible reading.
int implausibility(const std::vector<double>& values, ValueType type) {
    if (type == ValueType::float32) {
        for (const double v : values) {
            const double magnitude = std::fabs(v);
            if (!std::isfinite(v) || (magnitude != 0.0 && (magnitude < kSmallestPlausible ||
                                                           magnitude > kLargestPlausible))) {
                return 2;
            }
        }
        return 0;
    }
    const bool anyPlain = std::any_of(values.begin(), values.end(),
                                      [](double v) { return std::fabs(v) < kLargestPlainInteger; });
    return anyPlain || values.empty() ? 0 : 1;
}

// Mean step between neighbours as a share of the range: small for a spectrum, near 1/3 for
// values that jump at random.
double roughness(const std::vector<double>& values) {
    if (values.size() < 2) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double range = *high - *low;
    if (!(range > 0.0) || !std::isfinite(range)) {
        return 0.0;
    }
    double steps = 0.0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        steps += std::fabs(values[i] - values[i - 1]) / range;
    }
    return steps / static_cast<double>(values.size() - 1);
}

std::vector<std::string> headLinesOf(const KeyValueText& text) {
    const std::size_t count = std::min(text.lines.size(), kHeadLineCount);
    return {text.lines.begin(), text.lines.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

bool looksLikeEspParameters(std::string_view text) {
    const auto lines = splitLines(text.substr(0, 4096));
    if (lines.empty() || !isEspKeyLine(lines.front())) {
        return false;
    }
    return std::count_if(lines.begin(), lines.end(), isEspKeyLine) >= 3;
}

EspValueLayout guessEspValueLayout(std::string_view data, std::size_t count,
                                   bool littleEndianFirst) {
    const std::array<EspValueLayout, 4> bigFirst = {{{ValueType::int32, ByteOrder::big},
                                                     {ValueType::float32, ByteOrder::big},
                                                     {ValueType::float32, ByteOrder::little},
                                                     {ValueType::int32, ByteOrder::little}}};
    const std::array<EspValueLayout, 4> littleFirst = {{{ValueType::float32, ByteOrder::little},
                                                        {ValueType::int32, ByteOrder::little},
                                                        {ValueType::float32, ByteOrder::big},
                                                        {ValueType::int32, ByteOrder::big}}};
    EspValueLayout best = littleEndianFirst ? littleFirst[0] : bigFirst[0];
    int bestRank = 3;
    double bestRoughness = 0.0;
    for (const EspValueLayout& layout : littleEndianFirst ? littleFirst : bigFirst) {
        const auto values = decodeValues(data, count, layout.type, layout.order);
        if (!values) {
            return best;
        }
        const int rank = implausibility(*values, layout.type);
        const double rough = roughness(*values);
        if (rank < bestRank ||
            (rank == bestRank && rank < 2 && rough < kClearlySmoother * bestRoughness)) {
            best = layout;
            bestRank = rank;
            bestRoughness = rough;
        }
    }
    return best;
}

ImportResult readEsp(std::string_view parameters, std::string_view data) {
    const KeyValueText keys = readKeyValueText(parameters);
    if (const auto slices = keys.number("SSY"); slices && *slices > 1.0) {
        return refused("2-D data (SSY " + std::string(*keys.value("SSY")) +
                       "): only 1-D spectra are read");
    }
    std::size_t count = data.size() / kValueBytes;
    for (const char* key : {"RES", "ANZ"}) {
        if (!keys.value(key)) {
            continue;
        }
        const auto points = wholeCount(keys.number(key), kMaxPoints);
        if (!points || *points == 0) {
            return refused(std::string(key) + " " + std::string(*keys.value(key)) +
                           " is not a number of points");
        }
        if (static_cast<std::size_t>(*points) > data.size() / kValueBytes) {
            return refused("the data file holds " + std::to_string(data.size() / kValueBytes) +
                           " values, the parameters " + key + " " + std::to_string(*points) +
                           " (truncated)");
        }
        count = static_cast<std::size_t>(*points);
        break;
    }
    if (count == 0) {
        return refused("the data file holds no values");
    }
    const EspValueLayout layout = guessEspValueLayout(data, count, keys.value("DOS").has_value());
    auto values = decodeValues(data, count, layout.type, layout.order);
    if (!values) {
        return refused("the data file is shorter than its values");
    }
    if (const std::size_t bad = firstNonFinite(*values); bad != 0) {
        return refused("value " + std::to_string(bad) + " is not a finite number");
    }

    MeasuredSpectrum spectrum;
    spectrum.values = std::move(*values);
    spectrum.format = "ESP";
    spectrum.headLines = headLinesOf(keys);
    const int points =
        static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
    const auto first = keys.number("GST");
    const auto width = keys.number("GSI");
    const auto centre = keys.number("HCF");
    const auto sweep = keys.number("HSW");
    if (count >= 2 && first && width) {
        spectrum.axis = FieldAxis{*first, *first + *width, points};
    } else if (count >= 2 && centre && sweep) {
        spectrum.axis = FieldAxis{*centre - 0.5 * *sweep, *centre + 0.5 * *sweep, points};
    }
    if (const auto frequency = keys.number("MF"); frequency && *frequency > 0.0) {
        spectrum.frequencyMHz = *frequency * 1.0e3;
    }
    return {std::move(spectrum), {}};
}

ImportResult readEspFiles(const std::filesystem::path& path) {
    const auto parameterPath = lowerExtension(path) == "spc" ? findCompanion(path, "par") : path;
    if (!parameterPath) {
        return refused("the parameter file (.par) of " + path.filename().string() + " is missing");
    }
    const auto dataPath = findCompanion(*parameterPath, "spc");
    if (!dataPath) {
        return refused("the data file (.spc) of " + parameterPath->filename().string() +
                       " is missing");
    }
    const FileContent parameters = readMeasuredFile(*parameterPath);
    if (!parameters.bytes) {
        return refused(parameters.reason);
    }
    const FileContent data = readMeasuredFile(*dataPath);
    if (!data.bytes) {
        return refused(data.reason);
    }
    return readEsp(*parameters.bytes, *data.bytes);
}

}  // namespace epr::importers
