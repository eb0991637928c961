#include "importers/ciqtek_reader.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "importers/axis_units.hpp"
#include "importers/json_document.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"

namespace epr::importers {

namespace {

ImportResult refused(const std::string& why) {
    return {std::nullopt, "CIQTEK: " + why};
}

// The unit in brackets of an axis name ("Field[G]" gives "G"), or nothing.
std::optional<std::string> bracketUnit(const std::string& name) {
    const std::size_t open = name.find('[');
    const std::size_t close = name.find(']', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) {
        return std::nullopt;
    }
    return name.substr(open + 1, close - open - 1);
}

}  // namespace

bool looksLikeCiqtek(std::string_view start) {
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && start[first] == '{' &&
           (start.find("\"dataStore\"") != std::string_view::npos ||
            start.find("\"lineDataList\"") != std::string_view::npos);
}

ImportResult readCiqtek(std::string_view text) {
    std::string reason;
    const auto document = JsonDocument::parse(text, &reason);
    if (!document) {
        return refused(reason);
    }
    const JsonValue root = document->root();
    const JsonValue store = root.member("dataStore");
    const std::vector<JsonValue> lines = store.member("lineDataList").elements();
    if (lines.empty()) {
        return refused("the file holds no trace (dataStore.lineDataList)");
    }
    if (lines.size() > 1) {
        return refused("2-D data (" + std::to_string(lines.size()) +
                       " traces): only 1-D spectra are read");
    }
    const JsonValue line = lines.front();
    const std::string axisName = store.member("xAxisName").text().value_or("");
    const auto unitName = bracketUnit(axisName);
    const auto unit = unitName ? axisUnitNamed(*unitName) : std::nullopt;
    if (unit && unit->quantity != AxisQuantity::field) {
        return refused("the x axis is " + std::string(describe(unit->quantity)) + " (" + axisName +
                       "): only field sweeps are read");
    }
    const std::vector<JsonValue> pairs = line.member("ReData").elements();
    if (pairs.empty()) {
        return refused("the trace holds no real data (ReData)");
    }
    MeasuredSpectrum spectrum;
    std::vector<double> fields;
    spectrum.values.reserve(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::vector<JsonValue> pair = pairs[i].elements();
        const auto x = pair.size() == 2 ? pair[0].number() : std::nullopt;
        const auto y = pair.size() == 2 ? pair[1].number() : std::nullopt;
        if (!x || !y || pairs[i].kind() != JsonKind::array) {
            return refused("point " + std::to_string(i + 1) +
                           " of ReData is not a pair of numbers");
        }
        fields.push_back(*x * (unit ? unit->gaussPerUnit : 1.0));
        spectrum.values.push_back(*y);
    }
    spectrum.format = "CIQTEK";
    if (!unit) {
        spectrum.warnings.push_back("the x axis '" + axisName +
                                    "' names no field unit: no field axis");
    } else if (fields.size() >= 2) {
        if (auto why = notAFieldSweep(fields, "the x axis")) {
            return refused(*why);
        }
        spectrum.axis = fieldsAxis(fields);
    }
    auto frequency = line.member("freq").number();
    if (!frequency) {
        frequency = root.member("setting").member("frequency").number();
    }
    if (frequency && std::isfinite(*frequency) && *frequency > 0.0) {
        spectrum.frequencyMHz = *frequency * 1.0e3;
    }
    for (const auto& [label, value] : {std::pair{"name", root.member("name")},
                                       {"type", root.member("type")},
                                       {"device", root.member("devicename")},
                                       {"trace", line.member("name")}}) {
        if (const auto shown = value.text()) {
            spectrum.headLines.push_back(std::string(label) + " " + *shown);
        }
    }
    spectrum.headLines.push_back("x axis " + axisName);
    spectrum.headLines.push_back("points " + std::to_string(pairs.size()));
    return {std::move(spectrum), {}};
}

ImportResult readCiqtekFile(const std::filesystem::path& path) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return refused(content.reason);
    }
    return readCiqtek(*content.bytes);
}

}  // namespace epr::importers
