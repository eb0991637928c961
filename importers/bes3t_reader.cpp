#include "importers/bes3t_reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "importers/axis_units.hpp"
#include "importers/binary_values.hpp"
#include "importers/key_value_text.hpp"
#include "importers/measured_file.hpp"

namespace epr::importers {

namespace {

// Far beyond any spectrometer's sweep; keeps the count arithmetic in range.
constexpr long long kMaxPoints = 1LL << 40;

ImportResult refused(const std::string& why) {
    return {std::nullopt, "BES3T: " + why};
}

std::optional<ValueType> valueTypeOf(std::string_view code) {
    if (code == "D") {
        return ValueType::float64;
    }
    if (code == "F") {
        return ValueType::float32;
    }
    if (code == "I") {
        return ValueType::int32;
    }
    if (code == "S") {
        return ValueType::int16;
    }
    return std::nullopt;
}

std::vector<std::string> headLinesOf(const KeyValueText& text) {
    const std::size_t count = std::min(text.lines.size(), kHeadLineCount);
    return {text.lines.begin(), text.lines.begin() + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

bool looksLikeBes3tDescriptor(std::string_view text) {
    return text.substr(0, 5) == "#DESC";
}

ImportResult readBes3t(std::string_view descriptor, std::string_view data) {
    const KeyValueText keys = readKeyValueText(descriptor);
    for (const char* key : {"YPTS", "ZPTS"}) {
        const auto count = keys.number(key);
        if (count && *count != 1.0) {
            return refused(std::string(key[0] == 'Y' ? "2-D" : "3-D") + " data (" + key + " " +
                           std::string(*keys.value(key)) + "): only 1-D spectra are read");
        }
    }
    const auto kind = keys.value("IKKF");
    if (kind && *kind != "REAL") {
        return refused(kind->find("CPLX") != std::string_view::npos
                           ? "complex data (IKKF " + std::string(*kind) +
                                 "): only real data are read"
                           : "unknown data kind IKKF " + std::string(*kind));
    }
    const auto format = keys.value("IRFMT");
    if (!format) {
        return refused("the descriptor has no IRFMT (data type)");
    }
    const auto type = valueTypeOf(*format);
    if (!type) {
        return refused("unknown data type IRFMT " + std::string(*format));
    }
    const auto order = keys.value("BSEQ");
    if (order && *order != "BIG" && *order != "LIT") {
        return refused("unknown byte order BSEQ " + std::string(*order));
    }
    if (!keys.value("XPTS")) {
        return refused("the descriptor has no XPTS (number of points)");
    }
    // The x axis must be a field: a time trace or a frequency sweep is refused, a unit the
    // reader does not know leaves the data without an axis.
    double gaussPerUnit = 1.0;
    bool knownUnit = true;
    if (const auto unit = keys.value("XUNI")) {
        const auto named = axisUnitNamed(*unit);
        if (named && named->quantity != AxisQuantity::field) {
            return refused("the x axis is " + std::string(describe(named->quantity)) + " (XUNI " +
                           std::string(*unit) + "): only field sweeps are read");
        }
        knownUnit = named.has_value();
        gaussPerUnit = named ? named->gaussPerUnit : 1.0;
    }
    const auto points = wholeCount(keys.number("XPTS"), kMaxPoints);
    if (!points || *points == 0) {
        return refused("XPTS " + std::string(*keys.value("XPTS")) + " is not a number of points");
    }
    const std::size_t count = static_cast<std::size_t>(*points);
    auto values = decodeValues(data, count, *type,
                               order && *order == "LIT" ? ByteOrder::little : ByteOrder::big);
    if (!values) {
        return refused("the data file holds " + std::to_string(data.size() / valueSize(*type)) +
                       " values, the descriptor XPTS " + std::to_string(count) + " (truncated)");
    }
    if (const std::size_t bad = firstNonFinite(*values); bad != 0) {
        return refused("value " + std::to_string(bad) + " is not a finite number");
    }

    MeasuredSpectrum spectrum;
    spectrum.values = std::move(*values);
    spectrum.format = "BES3T";
    spectrum.headLines = headLinesOf(keys);
    const auto first = keys.number("XMIN");
    const auto width = keys.number("XWID");
    if (first && width && knownUnit && count >= 2) {
        spectrum.axis =
            FieldAxis{*first * gaussPerUnit, (*first + *width) * gaussPerUnit,
                      static_cast<int>(std::min<std::size_t>(
                          count, static_cast<std::size_t>(std::numeric_limits<int>::max())))};
    }
    if (const auto frequency = keys.number("MWFQ"); frequency && *frequency > 0.0) {
        spectrum.frequencyMHz = *frequency * 1.0e-6;
    }
    return {std::move(spectrum), {}};
}

ImportResult readBes3tFiles(const std::filesystem::path& path) {
    const auto descriptorPath = lowerExtension(path) == "dta" ? findCompanion(path, "dsc") : path;
    if (!descriptorPath) {
        return refused("the descriptor (.DSC) of " + path.filename().string() + " is missing");
    }
    const auto dataPath = findCompanion(*descriptorPath, "dta");
    if (!dataPath) {
        return refused("the data file (.DTA) of " + descriptorPath->filename().string() +
                       " is missing");
    }
    const FileContent descriptor = readMeasuredFile(*descriptorPath);
    if (!descriptor.bytes) {
        return refused(descriptor.reason);
    }
    const FileContent data = readMeasuredFile(*dataPath);
    if (!data.bytes) {
        return refused(data.reason);
    }
    return readBes3t(*descriptor.bytes, *data.bytes);
}

}  // namespace epr::importers
