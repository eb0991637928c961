#include "shell/flat_spectrum.hpp"

#include <algorithm>
#include <limits>

#include "shell/reason_text.hpp"
#include "shell/spectrum_file.hpp"

namespace epr {

std::optional<std::string> unusableSweep(const SweepSettings& sweep) {
    if (!(sweep.fieldMax > sweep.fieldMin)) {
        return "the sweep does not rise (fieldMin " + shortNumber(sweep.fieldMin) + ", fieldMax " +
               shortNumber(sweep.fieldMax) + " G)";
    }
    if (!(sweep.frequency > 0.0f)) {
        return "the frequency " + shortNumber(sweep.frequency) + " MHz is not positive";
    }
    if (sweep.pointCount < static_cast<int>(kMinimumSpectrumValues)) {
        return "the sweep has fewer than " + std::to_string(kMinimumSpectrumValues) + " points";
    }
    return std::nullopt;
}

std::optional<std::string> emptyGridReason(int thetaSteps, int phiSteps) {
    if (thetaSteps >= 1 && phiSteps >= 1) {
        return std::nullopt;
    }
    return "the orientation grid is empty (thetaSteps " + std::to_string(thetaSteps) +
           ", phiSteps " + std::to_string(phiSteps) + ")";
}

FieldSpan resonanceSpan(double frequency, std::span<const double> gValues) {
    FieldSpan span{std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()};
    for (const double g : gValues) {
        if (g > 0.0) {
            const double field = static_cast<double>(kResonanceConstant) * frequency / g;
            span.low = std::min(span.low, field);
            span.high = std::max(span.high, field);
        }
    }
    return span.low <= span.high ? span : FieldSpan{};
}

std::string flatSpectrumReason(const SweepSettings& sweep, std::span<const double> widths,
                               double lowField, double highField) {
    if (auto unusable = unusableSweep(sweep)) {
        return *unusable;
    }
    for (const double width : widths) {
        if (!(width > 0.0)) {
            return "a line width is not positive (" + shortNumber(width) + ")";
        }
    }
    if (!(highField >= sweep.fieldMin && lowField <= sweep.fieldMax)) {
        return "no resonance inside the sweep " + shortNumber(sweep.fieldMin) + " ... " +
               shortNumber(sweep.fieldMax) + " G (the lines lie " +
               (lowField > sweep.fieldMax ? "above, from " + shortNumber(lowField)
                                          : "below, up to " + shortNumber(highField)) +
               " G)";
    }
    return {};
}

}  // namespace epr
