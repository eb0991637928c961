#include "importers/adani_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "importers/json_document.hpp"
#include "importers/key_value_text.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"
#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

// The field of both exports is in millitesla.
constexpr double kGaussPerMillitesla = 10.0;

ImportResult refusedJson(const std::string& why) {
    return {std::nullopt, "Adani JSON: " + why};
}

ImportResult refusedText(const std::string& why) {
    return {std::nullopt, "Adani text: " + why};
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

bool startsJsonObject(std::string_view start) {
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && start[first] == '{';
}

// A line of '=' alone (at least ten), ending the parameters of a text export.
bool isRuleOfEquals(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    return line.size() >= 10 && line.find_first_not_of('=') == std::string_view::npos;
}

}  // namespace

bool looksLikeAdaniJson(std::string_view start) {
    return startsJsonObject(start) && start.find("\"ExperimentOptions\"") != std::string_view::npos;
}

ImportResult readAdaniJson(std::string_view text) {
    std::string reason;
    const auto document = JsonDocument::parse(text, &reason);
    if (!document) {
        return refusedJson(reason);
    }
    const JsonValue root = document->root();
    const std::vector<JsonValue> spectra = root.member("Values").elements();
    if (spectra.empty()) {
        return refusedJson("the file holds no spectrum (\"Values\")");
    }
    if (spectra.size() > 1) {
        return refusedJson("2-D data (" + std::to_string(spectra.size()) +
                           " spectra): only 1-D spectra are read");
    }
    const std::vector<JsonValue> points = spectra.front().member("Values").elements();
    if (points.empty()) {
        return refusedJson("the spectrum holds no points");
    }
    const double phase = root.member("Phase").number().value_or(0.0);
    if (!std::isfinite(phase)) {
        return refusedJson("the phase is not a finite number");
    }
    const std::size_t samples = points.front().member("Points").size();
    if (samples == 0) {
        return refusedJson("point 1 holds no samples (\"Points\")");
    }
    std::vector<double> weights(samples);
    for (std::size_t k = 0; k < samples; ++k) {
        weights[k] = std::sin(
            2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(samples) + phase);
    }
    MeasuredSpectrum spectrum;
    spectrum.values.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::vector<JsonValue> values = points[i].member("Points").elements();
        if (values.size() != samples) {
            return refusedJson("point " + std::to_string(i + 1) + " holds " +
                               std::to_string(values.size()) + " samples, point 1 " +
                               std::to_string(samples));
        }
        double sum = 0.0;
        for (std::size_t k = 0; k < samples; ++k) {
            const auto sample = values[k].number();
            if (!sample || values[k].kind() != JsonKind::number) {
                return refusedJson("sample " + std::to_string(k + 1) + " of point " +
                                   std::to_string(i + 1) + " is not a number");
            }
            sum += *sample * weights[k];
        }
        if (!std::isfinite(sum)) {
            return refusedJson("value " + std::to_string(i + 1) + " is not a finite number");
        }
        spectrum.values.push_back(sum);
    }
    spectrum.format = "Adani JSON";
    const JsonValue common = root.member("ExperimentOptions").member("CommonOptions");
    const auto centre = common.member("CenterMagneticField").number();
    const auto width = common.member("SweepWidth").number();
    if (centre && width) {
        setLinearAxis(spectrum, (*centre - 0.5 * *width) * kGaussPerMillitesla,
                      (*centre + 0.5 * *width) * kGaussPerMillitesla, points.size());
        spectrum.headLines.push_back("CenterMagneticField " + numberText(*centre) + " mT");
        spectrum.headLines.push_back("SweepWidth " + numberText(*width) + " mT");
    } else {
        spectrum.warnings.push_back("no CenterMagneticField and SweepWidth: no field axis");
    }
    if (const auto frequency = root.member("MwFrequencyKHz").number();
        frequency && *frequency > 0.0) {
        spectrum.frequencyMHz = *frequency / 1000.0;
        spectrum.headLines.push_back("MwFrequencyKHz " + numberText(*frequency));
    }
    for (const char* name : {"ModulationAmplitude", "ModulationFrequency", "PointsCount", "Time"}) {
        if (const auto value = common.member(name).number()) {
            spectrum.headLines.push_back(std::string(name) + " " + numberText(*value));
        }
    }
    spectrum.headLines.push_back("points " + std::to_string(points.size()) + ", " +
                                 std::to_string(samples) + " samples each");
    return {std::move(spectrum), {}};
}

ImportResult readAdaniJsonFile(const std::filesystem::path& path) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return refusedJson(content.reason);
    }
    return readAdaniJson(*content.bytes);
}

bool looksLikeAdaniText(std::string_view start) {
    const std::string_view first = start.substr(0, start.find_first_of("\r\n"));
    return first.starts_with("=====") && first.find(" Parameters: ") != std::string_view::npos;
}

ImportResult readAdaniText(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.empty() || !looksLikeAdaniText(lines.front())) {
        return refusedText("the first line is not the parameters' heading");
    }
    const auto rule = std::find_if(lines.begin() + 1, lines.end(), isRuleOfEquals);
    if (rule == lines.end()) {
        return refusedText("no line of '=' ends the parameters: the data are missing");
    }
    MeasuredSpectrum spectrum;
    spectrum.format = "Adani text";
    for (auto line = lines.begin() + 1; line != rule && spectrum.headLines.size() < kHeadLineCount;
         ++line) {
        spectrum.headLines.emplace_back(*line);
    }
    std::vector<double> fields;
    for (auto line = rule + 1; line != lines.end(); ++line) {
        std::string row(*line);
        std::replace(row.begin(), row.end(), ',', '.');
        if (row.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        std::string_view rest = row;
        std::array<double, 3> numbers{};
        bool whole = true;
        for (double& number : numbers) {
            const std::size_t start = rest.find_first_not_of(" \t;");
            const auto parsed = start == std::string_view::npos
                                    ? std::nullopt
                                    : parseLeadingNumber(rest.substr(start));
            if (!parsed) {
                whole = false;
                break;
            }
            number = parsed->value;
            rest.remove_prefix(start + parsed->length);
        }
        if (!whole || (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')) {
            return refusedText("line " + std::to_string(line - lines.begin() + 1) +
                               " is not a row of three numbers");
        }
        fields.push_back(numbers[1] * kGaussPerMillitesla);
        spectrum.values.push_back(numbers[2]);
    }
    if (spectrum.values.empty()) {
        return refusedText("no row of numbers after the parameters");
    }
    if (fields.size() >= 2) {
        if (auto why = notAFieldSweep(fields, "the field column")) {
            return refusedText(*why);
        }
        spectrum.axis = fieldsAxis(fields);
    }
    return {std::move(spectrum), {}};
}

ImportResult readAdaniTextFile(const std::filesystem::path& path) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return refusedText(content.reason);
    }
    return readAdaniText(*content.bytes);
}

}  // namespace epr::importers
