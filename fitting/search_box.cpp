#include "fitting/search_box.hpp"

#include <algorithm>
#include <cmath>

namespace epr::fitting {

namespace {

// B = 0.714484 frequency / g, gauss and MHz.
constexpr double kResonance = 0.714484;

bool isWidthOrSplitting(const SearchBoxQuestion& question) {
    return question.role == ParameterRole::physical && question.unit == "gauss";
}

// The sweep's width and field step, 0 when it has none.
struct SweepSpan {
    double width = 0.0;
    double step = 0.0;
};

SweepSpan sweepSpan(const SweepSettings& sweep) {
    const int n = usablePointCount(sweep);
    const double width = static_cast<double>(sweep.fieldMax) - sweep.fieldMin;
    if (!(width > 0.0) || !std::isfinite(width) || n < 2) {
        return {};
    }
    return {width, width / (n - 1)};
}

}  // namespace

double logarithmicSpreadFrom(const SearchBoxQuestion& question, double lower, double upper,
                             const SweepSettings& sweep) {
    const SweepSpan span = sweepSpan(sweep);
    if (!isWidthOrSplitting(question) || span.step <= 0.0) {
        return 0.0;
    }
    const double from = std::max(lower, span.step);
    return from < upper ? from : 0.0;
}

SearchBox defaultSearchBox(const SearchBoxQuestion& question, const SweepSettings& sweep) {
    const FitBounds bounds = question.bounds;
    const double start = question.start;
    const SweepSpan span = sweepSpan(sweep);
    const double resonance = kResonance * sweep.frequency;
    double lower = bounds.lower;
    double upper = bounds.upper;
    double spreadFrom = 0.0;
    if (span.width > 0.0) {
        if (question.role == ParameterRole::gValue && question.gValuesPlaceLines &&
            resonance > 0.0) {
            lower = std::max(lower, resonance / sweep.fieldMax);
            if (sweep.fieldMin > 0.0f) {
                upper = std::min(upper, resonance / sweep.fieldMin);
            }
        } else if (isWidthOrSplitting(question)) {
            // A splitting's sign does not show in the spectrum: a negative start keeps its side.
            if (start < 0.0) {
                lower = std::max(lower, -span.width);
                upper = std::min(upper, -span.step);
            } else {
                lower = std::max(lower, span.step);
                upper = std::min(upper, span.width);
                spreadFrom = lower;
            }
        } else if (question.sweepPart == SweepPart::low || question.sweepPart == SweepPart::high) {
            lower = std::max(lower, start - span.width);
            upper = std::min(upper, start + span.width);
        } else if (question.sweepPart == SweepPart::fixed) {
            lower = std::max(lower, start * sweep.fieldMin / sweep.fieldMax);
            if (sweep.fieldMin > 0.0f) {
                upper = std::min(upper, start * sweep.fieldMax / sweep.fieldMin);
            }
        }
    }
    if (!(lower < upper) || !std::isfinite(lower) || !std::isfinite(upper)) {
        // The sweep leaves nothing of the description's range: the range itself.
        lower = bounds.lower;
        upper = bounds.upper;
        spreadFrom = 0.0;
    }
    if (std::isfinite(start)) {
        lower = std::min(lower, start);
        upper = std::max(upper, start);
    }
    if (spreadFrom > 0.0 && !(spreadFrom < upper)) {
        spreadFrom = 0.0;
    }
    return {lower, upper, spreadFrom};
}

}  // namespace epr::fitting
