#include "importers/sweep_axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
