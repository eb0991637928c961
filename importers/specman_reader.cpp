#include "importers/specman_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "importers/axis_units.hpp"
#include "importers/binary_values.hpp"
#include "importers/key_value_text.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"
#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

constexpr std::size_t kMaxStreams = 64;
constexpr std::size_t kStreamHeaderBytes = 24;
constexpr std::int64_t kMaxAxisPoints = std::int64_t{1} << 28;

ImportResult refused(const std::string& why) {
    return {std::nullopt, "SpecMan: " + why};
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(trimmed(text.substr(start, end - start)));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The description's "key = value" lines by section.
struct Description {
    struct Entry {
        std::string_view section;
        std::string_view key;
        std::string_view value;
    };
    std::vector<Entry> entries;
    std::vector<std::string_view> lines;

    std::optional<std::string_view> value(std::string_view section, std::string_view key) const {
        for (const Entry& entry : entries) {
            if (entry.section == section && entry.key == key) {
                return entry.value;
            }
        }
        return std::nullopt;
    }
};

Description readDescription(std::string_view text) {
    Description description;
    description.lines = splitLines(text);
    std::string_view section;
    for (const std::string_view raw : description.lines) {
        const std::string_view line = trimmed(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        description.entries.push_back(
            {section, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))});
    }
    return description;
}

struct SweepAxis {
    std::string_view type;
    std::int64_t size = 1;
    std::string_view parameter;  // the first swept parameter
};

// The axes of [sweep] in their order, the transient first.
std::optional<std::vector<SweepAxis>> readAxes(const Description& description,
                                               std::string& reason) {
    std::vector<SweepAxis> axes;
    for (int k = -1;; ++k) {
        const std::string key = k < 0 ? "transient" : "sweep" + std::to_string(k);
        const auto text = description.value("sweep", key);
        if (!text) {
            break;
        }
        const std::vector<std::string_view> parts = splitAt(*text, ',');
        SweepAxis axis;
        axis.type = parts[0];
        // A single, integrated, averaged or repeated transient counts as one point.
        const bool onePoint =
            axis.type == "S" || axis.type == "I" || axis.type == "A" || axis.type == "R";
        const auto size = parts.size() > 1 ? parseWholeNumber(parts[1]) : std::nullopt;
        if (!onePoint && (!size || *size < 1 || *size > static_cast<double>(kMaxAxisPoints) ||
                          std::floor(*size) != *size)) {
            reason = "the axis " + key + " (" + std::string(*text) + ") has no number of points";
            return std::nullopt;
        }
        axis.size = onePoint ? 1 : static_cast<std::int64_t>(*size);
        axis.parameter = parts.size() > 3 ? parts[3] : std::string_view();
        axes.push_back(axis);
    }
    if (axes.empty()) {
        reason = "the description has no [sweep] axes";
        return std::nullopt;
    }
    if (const auto triggers = description.value("streams", "triggers")) {
        const auto count = parseWholeNumber(*triggers);
        if (count && *count >= 1 && *count <= static_cast<double>(kMaxAxisPoints) &&
            std::floor(*count) == *count) {
            axes.front().size *= static_cast<std::int64_t>(*count);
        }
    }
    return axes;
}

// The values of a swept parameter in its unit, and the unit.
struct ParameterValues {
    std::vector<double> values;
    std::string_view unitName;
    std::optional<AxisUnit> unit;
};

std::optional<ParameterValues> parameterValues(std::string_view text, std::size_t points) {
    text = trimmed(text.substr(0, text.find(';')));
    ParameterValues result;
    const auto between =
        [&](std::string_view word) -> std::optional<std::pair<QuantityText, QuantityText>> {
        const std::size_t at = text.find(word);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        const auto first = quantityText(text.substr(0, at));
        const auto second = quantityText(text.substr(at + word.size()));
        if (!first || !second) {
            return std::nullopt;
        }
        return std::pair{*first, *second};
    };
    const double last = points > 1 ? static_cast<double>(points - 1) : 1.0;
    if (const auto step = between(" step ")) {
        for (std::size_t k = 0; k < points; ++k) {
            result.values.push_back(step->first.value +
                                    static_cast<double>(k) * step->second.value);
        }
        result.unitName = step->first.unitName;
        result.unit = step->first.unit;
    } else if (const auto logarithmic = between(" logto ")) {
        const double a = logarithmic->first.value;
        const double b = logarithmic->second.value;
        for (std::size_t k = 0; k < points; ++k) {
            result.values.push_back(a > 0.0 && b > 0.0
                                        ? a * std::pow(b / a, static_cast<double>(k) / last)
                                        : std::nan(""));
        }
        result.unitName = logarithmic->first.unitName;
        result.unit = logarithmic->first.unit;
    } else if (const auto range = between(" to ")) {
        const double a = range->first.value;
        const double b = range->second.value;
        for (std::size_t k = 0; k < points; ++k) {
            result.values.push_back(a + (b - a) * (static_cast<double>(k) / last));
        }
        result.unitName = range->first.unitName;
        result.unit = range->first.unit;
    } else {
        for (const std::string_view item : splitAt(text, ',')) {
            const auto value = quantityText(item);
            if (!value) {
                return std::nullopt;
            }
            if (result.values.empty()) {
                result.unitName = value->unitName;
                result.unit = value->unit;
            }
            result.values.push_back(value->value);
        }
        if (result.values.size() != points) {
            return std::nullopt;
        }
    }
    return result;
}

struct Streams {
    std::size_t count = 0;
    ValueType type = ValueType::float64;
    std::vector<std::int64_t> totals;
    std::vector<std::vector<std::int64_t>> dimensions;
    std::size_t valuesStart = 0;
};

std::optional<Streams> readStreams(std::string_view data, std::string& reason) {
    if (data.size() < 8) {
        reason = "the data file ends inside its header";
        return std::nullopt;
    }
    Streams streams;
    streams.count = static_cast<std::size_t>(unsignedAt(data, 0, 4, ByteOrder::little));
    const auto format = unsignedAt(data, 4, 4, ByteOrder::little);
    if (streams.count == 0) {
        reason = "the data file holds no data stream";
        return std::nullopt;
    }
    if (streams.count > kMaxStreams) {
        reason = "the data file names " + std::to_string(streams.count) + " data streams";
        return std::nullopt;
    }
    if (format > 1) {
        reason = "unknown value format " + std::to_string(format) + " (0 double, 1 float)";
        return std::nullopt;
    }
    streams.type = format == 1 ? ValueType::float32 : ValueType::float64;
    streams.valuesStart = 8 + streams.count * kStreamHeaderBytes;
    if (data.size() < streams.valuesStart) {
        reason = "the data file ends inside its stream headers";
        return std::nullopt;
    }
    const auto int32At = [&](std::size_t offset) {
        return static_cast<std::int64_t>(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(unsignedAt(data, offset, 4, ByteOrder::little))));
    };
    std::int64_t all = 0;
    for (std::size_t s = 0; s < streams.count; ++s) {
        const std::size_t header = 8 + s * kStreamHeaderBytes;
        const std::int64_t used = int32At(header);
        if (used < 0 || used > 4) {
            reason =
                "stream " + std::to_string(s + 1) + " has " + std::to_string(used) + " dimensions";
            return std::nullopt;
        }
        std::vector<std::int64_t> sizes;
        std::int64_t product = 1;
        for (std::int64_t d = 0; d < used; ++d) {
            const std::int64_t size = int32At(header + 4 + 4 * static_cast<std::size_t>(d));
            if (size < 1 || size > kMaxAxisPoints) {
                reason = "stream " + std::to_string(s + 1) + " has a dimension of " +
                         std::to_string(size) + " points";
                return std::nullopt;
            }
            sizes.push_back(size);
            product = std::min(product * size, kMaxAxisPoints + 1);
        }
        const std::int64_t total = int32At(header + 20);
        if (total < 0 || total != product) {
            reason = "stream " + std::to_string(s + 1) + " holds " + std::to_string(total) +
                     " values, its dimensions " + std::to_string(product);
            return std::nullopt;
        }
        streams.totals.push_back(total);
        streams.dimensions.push_back(std::move(sizes));
        all += total;
    }
    const std::size_t held = (data.size() - streams.valuesStart) / valueSize(streams.type);
    if (static_cast<std::size_t>(all) > held) {
        reason = "the data file holds " + std::to_string(held) + " values, its streams " +
                 std::to_string(all) + " (truncated)";
        return std::nullopt;
    }
    return streams;
}

}  // namespace

bool looksLikeSpecManDescription(std::string_view start) {
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && start.substr(first).starts_with("[general]");
}

ImportResult readSpecMan(std::string_view data, std::string_view descriptionText) {
    std::string reason;
    const auto streams = readStreams(data, reason);
    if (!streams) {
        return refused(reason);
    }
    const std::vector<std::int64_t>& dimensions = streams->dimensions.front();
    const auto spread = std::count_if(dimensions.begin(), dimensions.end(),
                                      [](std::int64_t size) { return size > 1; });
    if (spread > 1) {
        std::string sizes;
        for (const std::int64_t size : dimensions) {
            sizes += (sizes.empty() ? "" : " x ") + std::to_string(size);
        }
        return refused("2-D data (" + sizes + " points): only 1-D spectra are read");
    }
    const Description description = readDescription(descriptionText);
    const std::string experiment(description.value("general", "name").value_or("?"));
    const auto axes = readAxes(description, reason);
    if (!axes) {
        return refused(reason);
    }
    std::vector<const SweepAxis*> swept;
    for (std::size_t k = 0; k < axes->size(); ++k) {
        if ((*axes)[k].size > 1) {
            swept.push_back(&(*axes)[k]);
        }
    }
    if (swept.size() > 1) {
        return refused("the experiment '" + experiment + "' sweeps " +
                       std::to_string(swept.size()) + " axes (2-D): only 1-D spectra are read");
    }
    const std::size_t points = static_cast<std::size_t>(streams->totals.front());
    if (swept.empty() || static_cast<std::size_t>(swept.front()->size) != points) {
        return refused("the description's axes do not give the data's " + std::to_string(points) +
                       " points");
    }
    const SweepAxis& axis = *swept.front();
    if (axis.type == "T") {
        return refused("the experiment '" + experiment +
                       "' records a transient: its x axis is a time; only field sweeps are read");
    }
    const std::string parameter(axis.parameter);
    const auto parameterText = description.value("params", parameter);
    if (parameter.empty() || !parameterText) {
        return refused("the swept parameter '" + parameter + "' has no values in [params]");
    }
    const auto values = parameterValues(*parameterText, points);
    if (!values) {
        return refused("the values of the swept parameter " + parameter + " ('" +
                       std::string(*parameterText) + "') cannot be read");
    }
    if (!values->unit || values->unit->quantity != AxisQuantity::field) {
        const std::string what = values->unit
                                     ? std::string(describe(values->unit->quantity))
                                     : "no field (unit '" + std::string(values->unitName) + "')";
        return refused("the experiment '" + experiment + "' sweeps " + parameter + ", " + what +
                       ": only field sweeps are read");
    }
    std::vector<double> fields = values->values;
    for (double& field : fields) {
        field *= values->unit->gaussPerUnit;
    }
    if (auto why = notAFieldSweep(fields, "the swept field " + parameter)) {
        return refused(*why);
    }

    MeasuredSpectrum spectrum;
    // The first stream is the real part of complex data, or the only one.
    spectrum.values =
        *decodeValues(data.substr(streams->valuesStart), points, streams->type, ByteOrder::little);
    if (const std::size_t bad = firstNonFinite(spectrum.values); bad != 0) {
        return refused("value " + std::to_string(bad) + " is not a finite number");
    }
    if (streams->count > 2) {
        spectrum.warnings.push_back(std::to_string(streams->count) +
                                    " data streams: only the first is read");
    }
    spectrum.format = "SpecMan";
    spectrum.axis = fieldsAxis(fields);
    if (const auto source = description.value("SOURCE", "Frequency")) {
        if (const auto frequency = quantityText(*source)) {
            const auto megahertzValue = megahertz(frequency->value, frequency->unit);
            if (megahertzValue && *megahertzValue > 0.0) {
                spectrum.frequencyMHz = megahertzValue;
            }
        }
    }
    const std::size_t shown = std::min(description.lines.size(), kHeadLineCount);
    for (std::size_t k = 0; k < shown; ++k) {
        spectrum.headLines.emplace_back(description.lines[k]);
    }
    return {std::move(spectrum), {}};
}

ImportResult readSpecManFiles(const std::filesystem::path& path) {
    const auto descriptionPath = lowerExtension(path) == "d01" ? findCompanion(path, "exp") : path;
    if (!descriptionPath) {
        return refused("the description (.exp) of " + path.filename().string() + " is missing");
    }
    const auto dataPath = findCompanion(*descriptionPath, "d01");
    if (!dataPath) {
        return refused("the data file (.d01) of " + descriptionPath->filename().string() +
                       " is missing");
    }
    const FileContent description = readMeasuredFile(*descriptionPath);
    if (!description.bytes) {
        return refused(description.reason);
    }
    const FileContent data = readMeasuredFile(*dataPath);
    if (!data.bytes) {
        return refused(data.reason);
    }
    return readSpecMan(*data.bytes, *description.bytes);
}

}  // namespace epr::importers
