#include "importers/sweep_axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace epr::importers {

std::string fieldText(double gauss) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", gauss);
    return text;
}

std::optional<std::string> unusableAxis(const FieldAxis& axis) {
    const std::string ends =
        fieldText(axis.firstGauss) + " ... " + fieldText(axis.lastGauss) + " G";
    if (!std::isfinite(axis.firstGauss) || !std::isfinite(axis.lastGauss)) {
        return std::string("the field axis is not a finite number");
    }
    if (std::fabs(axis.firstGauss) > kLargestSweepField ||
        std::fabs(axis.lastGauss) > kLargestSweepField) {
        return "the field axis " + ends + " lies beyond any magnet's field";
    }
    if (axis.firstGauss == axis.lastGauss) {
        return "the field axis " + ends + " has no width";
    }
    if (static_cast<float>(axis.firstGauss) == static_cast<float>(axis.lastGauss)) {
        return "the field axis " + ends + " is narrower than single precision tells apart";
    }
    return std::nullopt;
}

double spacingDeviation(std::span<const double> fields) {
    const double first = fields.front();
    const double span = fields.back() - first;
    const double last = static_cast<double>(fields.size() - 1);
    double deviation = 0.0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const double straight = first + span * (static_cast<double>(i) / last);
        deviation = std::max(deviation, std::fabs(fields[i] - straight));
    }
    return deviation / std::fabs(span);
}

std::optional<std::string> notAFieldSweep(std::span<const double> fields, std::string_view what) {
    if (fields.size() < 2) {
        return std::string(what) + " has fewer than 2 points";
    }
    if (std::any_of(fields.begin(), fields.end(), [](double f) { return !std::isfinite(f); })) {
        return std::string(what) + " holds a field that is not a finite number";
    }
    const std::string span = fieldText(fields.front()) + " ... " + fieldText(fields.back()) + " G";
    if (std::any_of(fields.begin(), fields.end(),
                    [](double f) { return std::fabs(f) > kLargestSweepField; })) {
        return std::string(what) + " (" + span +
               ") lies beyond any magnet's field: it is no field axis";
    }
    if (spacingDeviation(fields) > kLargestSpacingDeviation) {
        return std::string(what) + " (" + span +
               ") is far from evenly spaced: it is no field sweep";
    }
    return std::nullopt;
}

FieldAxis fieldsAxis(std::span<const double> fields) {
    return FieldAxis{
        fields.front(), fields.back(),
        static_cast<int>(std::min<std::size_t>(
            fields.size(), static_cast<std::size_t>(std::numeric_limits<int>::max())))};
}

void setLinearAxis(MeasuredSpectrum& spectrum, double first, double last, std::size_t points) {
    if (points < 2) {
        return;
    }
    if (!std::isfinite(first) || !std::isfinite(last)) {
        spectrum.warnings.push_back("the field axis is not a finite number: not used");
        return;
    }
    spectrum.axis =
        FieldAxis{first, last,
                  static_cast<int>(std::min<std::size_t>(
                      points, static_cast<std::size_t>(std::numeric_limits<int>::max())))};
}

void settleAxis(MeasuredSpectrum& spectrum) {
    if (!spectrum.axis) {
        return;
    }
    if (const auto why = unusableAxis(*spectrum.axis)) {
        spectrum.warnings.push_back(*why + ": not used");
        spectrum.axis.reset();
        return;
    }
    FieldAxis& axis = *spectrum.axis;
    if (axis.firstGauss > axis.lastGauss) {
        std::reverse(spectrum.values.begin(), spectrum.values.end());
        std::swap(axis.firstGauss, axis.lastGauss);
    }
}

}  // namespace epr::importers
