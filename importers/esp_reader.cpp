#include "importers/esp_reader.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "importers/esp_value_layout.hpp"
#include "importers/key_value_text.hpp"
#include "importers/measured_file.hpp"

namespace epr::importers {

namespace {

constexpr std::size_t kValueBytes = 4;
constexpr long long kMaxPoints = 1LL << 40;

// Flags of the parameter text's JSS word: complex data, and two-dimensional data.
constexpr long long kComplexFlag = 0x10;
constexpr long long kTwoDimensionalFlag = 0x1000;
// The experiment (JEX) of a field sweep, the only one read; without JEX a file is one.
constexpr std::string_view kFieldSweep = "field-sweep";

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

// The experiment name in lower case, blanks and underscores as hyphens ("Field Sweep" is
// "field-sweep").
std::string experimentName(std::string_view jex) {
    std::string name;
    for (const char c : jex) {
        name += c == ' ' || c == '_'
                    ? '-'
                    : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// Why the parameter text describes data other than one real field sweep, or nothing.
std::optional<std::string> notOneRealFieldSweep(const KeyValueText& keys) {
    if (const auto slices = keys.number("SSY"); slices && *slices > 1.0) {
        return "2-D data (SSY " + std::string(*keys.value("SSY")) + "): only 1-D spectra are read";
    }
    if (const auto flags = wholeCount(keys.number("JSS"), std::numeric_limits<int>::max())) {
        if ((*flags & kTwoDimensionalFlag) != 0) {
            return "2-D data (JSS " + std::string(*keys.value("JSS")) +
                   " has the 2-D flag): only 1-D spectra are read";
        }
        if ((*flags & kComplexFlag) != 0) {
            return "complex data (JSS " + std::string(*keys.value("JSS")) +
                   " has the complex flag): only real data are read";
        }
    }
    if (const auto experiment = keys.value("JEX");
        experiment && experimentName(*experiment) != kFieldSweep) {
        return "the experiment is " + std::string(*experiment) +
               " (JEX), not a field sweep: " + "only field sweeps are read";
    }
    return std::nullopt;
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

ImportResult readEsp(std::string_view parameters, std::string_view data) {
    const KeyValueText keys = readKeyValueText(parameters);
    if (const auto why = notOneRealFieldSweep(keys)) {
        return refused(*why);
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
