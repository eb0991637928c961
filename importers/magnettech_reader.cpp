#include "importers/magnettech_reader.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "importers/axis_units.hpp"
#include "importers/base64_text.hpp"
#include "importers/binary_values.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"
#include "importers/xml_document.hpp"
#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

// --- the binary .spe ---

constexpr std::array<std::size_t, 4> kSpePointCounts = {512, 1024, 2048, 4096};
constexpr std::size_t kSpeParameterBytes = 64;
constexpr std::size_t kSpeFlagsOffset = 60;
constexpr unsigned kFrequencyStored = 1;
constexpr unsigned kNewLayout = 2;

ImportResult refusedSpe(const std::string& why) {
    return {std::nullopt, "Magnettech .spe: " + why};
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// --- the XML files ---

ImportResult refusedXml(const std::string& why) {
    return {std::nullopt, "Magnettech XML: " + why};
}

// What a recipe type sweeps: the field, or what else.
std::optional<std::string> recipeSweepsNoField(const std::string& type) {
    for (const char* field :
         {"single", "temperature", "goniometric", "modulationSweep", "powerSweep", "xRay"}) {
        if (type == field) {
            return std::nullopt;
        }
    }
    if (type == "kinetic") {
        return std::string(
            "a kinetic measurement (recipe type kinetic): its x axis is a time; "
            "only field sweeps are read");
    }
    return "the recipe type " + type + " is not known: only field sweeps are read";
}

struct Curve {
    std::vector<double> values;
    double offset = 0.0;  // time of the first value, s
    double slope = 0.0;   // time between values, s
    std::string unit;
};

std::optional<double> attributeNumber(const XmlElement& element, std::string_view name) {
    const auto text = xmlAttribute(element, name);
    return text ? parseWholeNumber(*text) : std::nullopt;
}

// The curve of `yType`, one not of the raw mode where there is one.
const XmlElement* findCurve(const std::vector<const XmlElement*>& curves, std::string_view yType) {
    const XmlElement* found = nullptr;
    for (const XmlElement* curve : curves) {
        if (xmlAttribute(*curve, "YType") != std::string(yType)) {
            continue;
        }
        if (found == nullptr || xmlAttribute(*found, "Mode") == std::string("Raw")) {
            found = curve;
        }
    }
    return found;
}

// The values and the time axis of a curve, or why they cannot be read.
std::optional<Curve> readCurve(const XmlElement& element, std::string_view yType,
                               std::string& reason) {
    const auto compression = xmlAttribute(element, "Compression");
    if (compression != std::string("Base64")) {
        reason = "the " + std::string(yType) + " curve is not base64-encoded (Compression " +
                 compression.value_or("missing") + ")";
        return std::nullopt;
    }
    const auto bytes = decodeBase64(element.text);
    if (!bytes) {
        reason = "the " + std::string(yType) + " curve is not base64 text";
        return std::nullopt;
    }
    if (bytes->size() % 8 != 0) {
        reason = "the " + std::string(yType) + " curve holds " + std::to_string(bytes->size()) +
                 " bytes, not whole 8-byte numbers";
        return std::nullopt;
    }
    Curve curve;
    curve.values = *decodeValues(*bytes, bytes->size() / 8, ValueType::float64, ByteOrder::little);
    const auto offset = attributeNumber(element, "XOffset");
    const auto slope = attributeNumber(element, "XSlope");
    if (!offset || !slope || !(*slope > 0.0)) {
        reason = "the " + std::string(yType) + " curve has no time step (XOffset, XSlope)";
        return std::nullopt;
    }
    curve.offset = *offset;
    curve.slope = *slope;
    curve.unit = xmlAttribute(element, "YUnit").value_or("");
    return curve;
}

// The field curve at time `time`, interpolated between its points; nothing outside them.
std::optional<double> fieldAt(const Curve& field, double time) {
    const double position = (time - field.offset) / field.slope;
    const double last = static_cast<double>(field.values.size() - 1);
    if (!(position >= 0.0) || position > last) {
        return std::nullopt;
    }
    const auto below = static_cast<std::size_t>(position);
    if (below + 1 >= field.values.size()) {
        return field.values[below];
    }
    const double share = position - static_cast<double>(below);
    return field.values[below] + share * (field.values[below + 1] - field.values[below]);
}

// The gauss per unit of a field parameter or curve unit; millitesla when none is named.
std::optional<double> gaussPerUnit(const std::string& unit) {
    if (unit.empty()) {
        return 10.0;
    }
    const auto named = axisUnitNamed(unit);
    if (!named || named->quantity != AxisQuantity::field) {
        return std::nullopt;
    }
    return named->gaussPerUnit;
}

struct Recipe {
    std::string type;
    std::vector<std::pair<std::string, std::string>> parameters;  // name, text
    std::vector<std::string> units;

    std::optional<std::string> parameter(std::string_view name) const {
        for (const auto& [key, text] : parameters) {
            if (key == name) {
                return text;
            }
        }
        return std::nullopt;
    }
    // A field parameter in gauss.
    std::optional<double> field(std::string_view name) const {
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            if (parameters[k].first != name) {
                continue;
            }
            const auto value = parseWholeNumber(parameters[k].second);
            const auto scale = gaussPerUnit(units[k]);
            return value && scale ? std::optional<double>(*value * *scale) : std::nullopt;
        }
        return std::nullopt;
    }
};

Recipe readRecipe(const XmlDocument& document, const XmlElement& recipe) {
    Recipe read;
    read.type = xmlAttribute(recipe, "Type").value_or("");
    if (const XmlElement* parameters = document.child(recipe, "Parameters")) {
        for (const XmlElement* param : document.children(*parameters, "Param")) {
            std::string text = decodeXmlText(param->text);
            const std::size_t first = text.find_first_not_of(" \t\r\n");
            const std::size_t last = text.find_last_not_of(" \t\r\n");
            text =
                first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
            read.parameters.emplace_back(xmlAttribute(*param, "Name").value_or(""), text);
            read.units.push_back(xmlAttribute(*param, "Unit").value_or(""));
        }
    }
    return read;
}

}  // namespace

ImportResult readMagnettechSpe(std::string_view bytes) {
    std::size_t points = 0;
    for (const std::size_t count : kSpePointCounts) {
        if (bytes.size() == 2 * count + kSpeParameterBytes) {
            points = count;
        }
    }
    if (points == 0) {
        return refusedSpe("the file holds " + std::to_string(bytes.size()) +
                          " bytes; a spectrum of 512, 1024, 2048 or 4096 points holds 2 bytes a "
                          "point and 64 of parameters");
    }
    const std::string_view parameters = bytes.substr(2 * points);
    const auto flags =
        static_cast<unsigned>(unsignedAt(parameters, kSpeFlagsOffset, 1, ByteOrder::little));
    const double fraction = (flags & kNewLayout) != 0 ? 1000.0 : 100.0;
    // Parameter k: a whole part and a fraction, two 16-bit signed numbers.
    const auto parameter = [&](std::size_t k) {
        const auto part = [&](std::size_t offset) {
            return static_cast<double>(static_cast<std::int16_t>(
                unsignedAt(parameters, 4 * k + offset, 2, ByteOrder::little)));
        };
        return part(0) + part(2) / fraction;
    };
    const double centre = parameter(0);
    const double width = parameter(1);
    const double modulation = parameter(2);

    MeasuredSpectrum spectrum;
    spectrum.values = *decodeValues(bytes, points, ValueType::int16, ByteOrder::little);
    spectrum.format = "Magnettech .spe";
    setLinearAxis(spectrum, centre - 0.5 * width, centre + 0.5 * width, points);
    spectrum.headLines = {
        "centre field " + numberText(centre) + " G",
        "sweep width " + numberText(width) + " G",
        "modulation " + numberText(modulation / 1000.0) + " G",
        "points " + std::to_string(points),
        std::string((flags & kNewLayout) != 0 ? "new" : "old") + " layout",
    };
    if ((flags & kFrequencyStored) != 0) {
        const double kilohertz =
            static_cast<double>(unsignedAt(parameters, kSpeFlagsOffset + 1, 3, ByteOrder::big));
        if (kilohertz > 0.0) {
            spectrum.frequencyMHz = kilohertz / 1000.0;
            spectrum.headLines.push_back("microwave frequency " + numberText(kilohertz / 1000.0) +
                                         " MHz");
        }
    }
    return {std::move(spectrum), {}};
}

ImportResult readMagnettechSpeFile(const std::filesystem::path& path) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return refusedSpe(content.reason);
    }
    return readMagnettechSpe(*content.bytes);
}

bool looksLikeMagnettechXml(std::string_view start) {
    // The first element, after the declaration and any comments, is the ESRXmlFile.
    std::size_t tag = start.find('<');
    while (tag != std::string_view::npos &&
           (start.substr(tag, 2) == "<?" || start.substr(tag, 2) == "<!")) {
        tag = start.find('<', tag + 1);
    }
    return tag != std::string_view::npos && start.substr(tag).starts_with("<ESRXmlFile");
}

ImportResult readMagnettechXml(std::string_view text) {
    std::string reason;
    const auto document = XmlDocument::parse(text, &reason);
    if (!document) {
        return refusedXml(reason);
    }
    const XmlElement& root = document->root();
    const XmlElement* data = root.name == "ESRXmlFile" ? document->child(root, "Data") : nullptr;
    const XmlElement* measurement = data ? document->child(*data, "Measurement") : nullptr;
    const XmlElement* curvesElement =
        measurement ? document->child(*measurement, "DataCurves") : nullptr;
    if (curvesElement == nullptr) {
        return refusedXml("no <ESRXmlFile><Data><Measurement><DataCurves>: no measurement");
    }
    const std::vector<const XmlElement*> curves = document->children(*curvesElement, "Curve");
    const XmlElement* recipeElement = document->child(*measurement, "Recipe");
    if (recipeElement == nullptr) {
        if (findCurve(curves, "Frequency") != nullptr) {
            return refusedXml("a dip sweep: its x axis is a frequency; only field sweeps are read");
        }
        return refusedXml("the measurement has no recipe, so what it sweeps is not known");
    }
    const Recipe recipe = readRecipe(*document, *recipeElement);
    if (auto why = recipeSweepsNoField(recipe.type)) {
        return refusedXml(*why);
    }
    if (recipe.parameter("BHoldEnabled") == std::string("True")) {
        return refusedXml(
            "the field is held (BHoldEnabled): a time trace; only field sweeps are "
            "read");
    }
    const XmlElement* absorptionElement = findCurve(curves, "MW_Absorption");
    if (absorptionElement == nullptr) {
        return refusedXml("no MW_Absorption curve");
    }
    const XmlElement* fieldElement = findCurve(curves, "BField");
    if (fieldElement == nullptr) {
        return refusedXml("no BField curve: the field of the points is not known");
    }
    const auto absorption = readCurve(*absorptionElement, "MW_Absorption", reason);
    if (!absorption) {
        return refusedXml(reason);
    }
    const auto field = readCurve(*fieldElement, "BField", reason);
    if (!field) {
        return refusedXml(reason);
    }
    if (field->values.empty()) {
        return refusedXml("the BField curve holds no values");
    }
    const auto fieldScale = gaussPerUnit(field->unit);
    if (!fieldScale) {
        return refusedXml("the BField curve's unit " + field->unit + " is no field unit");
    }
    const auto from = recipe.field("Bfrom");
    const auto to = recipe.field("Bto");
    const double low = from && to ? std::min(*from, *to) : -HUGE_VAL;
    const double high = from && to ? std::max(*from, *to) : HUGE_VAL;

    std::vector<double> fields;
    std::vector<double> values;
    for (std::size_t j = 0; j < absorption->values.size(); ++j) {
        const double time = absorption->offset + static_cast<double>(j) * absorption->slope;
        const auto at = fieldAt(*field, time);
        if (!at) {
            continue;
        }
        const double gauss = *at * *fieldScale;
        if (gauss >= low && gauss <= high) {
            fields.push_back(gauss);
            values.push_back(absorption->values[j]);
        }
    }
    if (fields.empty()) {
        return refusedXml("no point of the MW_Absorption curve lies in the sweep (Bfrom ... Bto)");
    }
    if (const std::size_t bad = firstNonFinite(values); bad != 0) {
        return refusedXml("value " + std::to_string(bad) + " is not a finite number");
    }
    MeasuredSpectrum spectrum;
    if (fields.size() >= 2) {
        if (auto why = notAFieldSweep(fields, "the BField curve")) {
            return refusedXml(*why);
        }
        spectrum.axis = fieldsAxis(fields);
    }
    spectrum.values = std::move(values);
    spectrum.format = "Magnettech XML";
    const auto frequency = attributeNumber(*measurement, "MwFreq");
    if (frequency && *frequency > 0.0) {
        spectrum.frequencyMHz = *frequency * 1.0e3;
    }
    spectrum.headLines.push_back("Measurement " + xmlAttribute(*measurement, "Name").value_or(""));
    spectrum.headLines.push_back("Device " + xmlAttribute(*measurement, "Device").value_or(""));
    spectrum.headLines.push_back("Recipe " + recipe.type);
    spectrum.headLines.push_back("MwFreq " + xmlAttribute(*measurement, "MwFreq").value_or("") +
                                 " GHz");
    for (const char* name : {"Bfrom", "Bto", "SweepTime", "Modulation", "MicrowavePower"}) {
        for (std::size_t k = 0; k < recipe.parameters.size(); ++k) {
            if (recipe.parameters[k].first == name && spectrum.headLines.size() < kHeadLineCount) {
                spectrum.headLines.push_back(
                    std::string(name) + " " + recipe.parameters[k].second +
                    (recipe.units[k].empty() ? "" : " " + recipe.units[k]));
            }
        }
    }
    return {std::move(spectrum), {}};
}

ImportResult readMagnettechXmlFile(const std::filesystem::path& path) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return refusedXml(content.reason);
    }
    return readMagnettechXml(*content.bytes);
}

}  // namespace epr::importers
