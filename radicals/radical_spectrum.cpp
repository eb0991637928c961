#include "radicals/radical_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "radicals/path_cost.hpp"

namespace epr::radicals {

ComponentParameters componentParameters(const CorvanelState& state, int q) {
    ComponentParameters p;
    const auto index = static_cast<std::size_t>(q - 1);
    p.gValue = state.gValue[index];
    if (q == 1) {
        p.weight = 1.0f;
        p.twiceSpin = state.twiceSpin;
        p.splitting = state.splitting;
        return p;
    }
    const auto mixture = static_cast<std::size_t>(q - 2);
    p.weight = state.ratio[mixture];
    for (std::size_t k = 0; k < kMixtureNuclei; ++k) {
        p.twiceSpin[k] = state.mixtureTwiceSpin[mixture][k];
        p.splitting[k] = state.mixtureSplitting[mixture][k];
    }
    return p;
}

void componentSpectrum(CorvanelState& state, int q, const SpectrumOptions& options) {
    if (q < 1 || q > kComponentCount) {
        return;
    }
    const ComponentParameters p = componentParameters(state, q);
    const std::span<float> trace = state.simulatedTrace.first(usablePointCount(state.sweep));
    std::fill(trace.begin(), trace.end(), 0.0f);
    const std::int64_t lines = lineCount(p.twiceSpin);
    if (!(p.weight > 0.0f) || lines == 0 || !isUsableSweep(state.sweep)) {
        return;
    }
    buildLineShapeTable(state.lineShape, kTableReach);

    Multiplet multiplet;
    multiplet.centre = resonanceField(state.sweep.frequency, p.gValue);
    multiplet.twiceSpin = p.twiceSpin;
    multiplet.splitting = p.splitting;
    // All lines of a component have the same intensity; binomial patterns come from coinciding
    // lines.
    multiplet.lineWeight = p.weight / static_cast<float>(lines);

    const bool merge = options.path == MultipletPath::merged ||
                       (options.path == MultipletPath::automatic &&
                        automaticPath(multiplet, state.linewidth, state.sweep,
                                      options.exactCentreLimit) == MultipletPath::merged);
    if (!merge || !addMergedMultiplet(state.lineShape, trace, multiplet, state.linewidth,
                                      state.sweep, options.exactCentreLimit)) {
        addMultipletLineByLine(state.lineShape, trace, multiplet, state.linewidth, state.sweep);
    }
    differentiateTrace(trace, DerivativeForm::first);
}

void radicalSpectrum(CorvanelState& state, const SpectrumOptions& options) {
    const int n = usablePointCount(state.sweep);
    const std::span<float> sum =
        std::span<float>(state.sumTrace).first(static_cast<std::size_t>(n));
    const std::span<float> trace = state.simulatedTrace.first(n);
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int q = 1; q <= kComponentCount; ++q) {
        componentSpectrum(state, q, options);
        std::transform(sum.begin(), sum.end(), trace.begin(), sum.begin(), std::plus<>());
    }

    state.simulatedTrace.amplitude = 0.0f;
    const bool finite =
        std::all_of(sum.begin(), sum.end(), [](float v) { return std::isfinite(v); });
    if (n == 0 || !finite) {
        std::fill(trace.begin(), trace.end(), 0.0f);
        return;
    }
    float maximum = sum[0];
    float minimum = sum[0];
    for (const float v : sum.subspan(1)) {
        if (v < minimum) {
            minimum = v;
        }
        if (v > maximum) {
            maximum = v;
        }
    }
    const float range = maximum - minimum;
    if (!(range > 0.0f) || !std::isfinite(range)) {
        std::fill(trace.begin(), trace.end(), 0.0f);
        return;
    }
    state.simulatedTrace.amplitude = range;
    std::transform(sum.begin(), sum.end(), trace.begin(), [range](float v) { return v / range; });
}

}  // namespace epr::radicals
