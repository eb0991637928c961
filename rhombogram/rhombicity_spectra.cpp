#include "rhombogram/rhombicity_spectra.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace epr::rhombogram {

namespace {

// Peak-to-peak of the values; 0 when flat or when any value is not finite.
float peakToPeak(std::span<const float> values) {
    if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
        return 0.0f;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const float range = *high - *low;
    return range > 0.0f && std::isfinite(range) ? range : 0.0f;
}

// simulated = values * blowUp / range, or zeros with amplitude 0 for a flat sum.
void storeNormalised(SpectrumTrace& simulated, std::span<const float> values, float blowUp) {
    const float range = peakToPeak(values);
    simulated.amplitude = range;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!(range > 0.0f)) {
            simulated.values[i] = 0.0f;
            continue;
        }
        const float scaled = values[i] * blowUp;
        // Only a huge blow up overflows the product; the quotient itself is at most blowUp.
        simulated.values[i] =
            std::isfinite(scaled)
                ? scaled / range
                : static_cast<float>(static_cast<double>(values[i]) * static_cast<double>(blowUp) /
                                     static_cast<double>(range));
    }
}

// The g-values of one doublet as the powder grid pairs them with its axes.
struct OrderedAxes {
    int largest = 0;
    int middle = 0;
    int smallest = 0;
};

// The first largest and the first smallest, scanning z, y, x with strict comparisons; the middle
// one is the last index that is neither (x when all three are equal).
OrderedAxes orderAxes(const std::array<float, 3>& g) {
    OrderedAxes axes;
    for (int i = 1; i < 3; ++i) {
        if (g[static_cast<std::size_t>(i)] > g[static_cast<std::size_t>(axes.largest)]) {
            axes.largest = i;
        }
        if (g[static_cast<std::size_t>(i)] < g[static_cast<std::size_t>(axes.smallest)]) {
            axes.smallest = i;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (i != axes.largest && i != axes.smallest) {
            axes.middle = i;
        }
    }
    return axes;
}

// The constants of one doublet's powder pattern, its g-values ordered as the grid pairs them.
struct DoubletAxes {
    float gMin2, gMid2, gMax2;
    float gMin4, gMid4, gMax4;
    float widthMin, widthMid, widthMax;  // W^2 g^4 of each axis
    float residual2;
    float c0;          // 0.714484 frequency
    float ringWeight;  // stepXY
};

DoubletAxes doubletAxes(const std::array<float, 3>& g, const std::array<float, 3>& widths,
                        float residualWidth, float frequency, int stepXY) {
    const OrderedAxes order = orderAxes(g);
    auto at = [](int i) { return static_cast<std::size_t>(i); };
    const float gMax = g[at(order.largest)];
    const float gMid = g[at(order.middle)];
    const float gMin = g[at(order.smallest)];
    DoubletAxes a{};
    a.gMax2 = gMax * gMax;
    a.gMid2 = gMid * gMid;
    a.gMin2 = gMin * gMin;
    a.gMax4 = a.gMax2 * a.gMax2;
    a.gMid4 = a.gMid2 * a.gMid2;
    a.gMin4 = a.gMin2 * a.gMin2;
    const float wMax = widths[at(order.largest)];
    const float wMid = widths[at(order.middle)];
    const float wMin = widths[at(order.smallest)];
    a.widthMax = wMax * wMax * a.gMax4;
    a.widthMid = wMid * wMid * a.gMid4;
    a.widthMin = wMin * wMin * a.gMin4;
    a.residual2 = residualWidth * residualWidth;
    a.c0 = kResonanceConstant * frequency;
    a.ringWeight = static_cast<float>(stepXY);
    return a;
}

float squareRoot(float v) {
    return std::sqrt(v);
}
#if defined(__SSE2__)
// Four orientations at once: the same operations in the same order, each correctly rounded,
// so every lane equals the one-by-one result.
using Float4 = __m128;
Float4 squareRoot(Float4 v) {
    return _mm_sqrt_ps(v);
}
#endif

// Resonance field, intensity and width of the orientation(s) with azimuth cosine squared cp2 on
// a ring of polar cosine squared u2 (s2 = 1 - u2).
template <class F>
struct OrientationLine {
    F field;
    F intensity;
    F width;
};

template <class F>
OrientationLine<F> orientationLine(const DoubletAxes& a, F cp2, float u2, float s2, float ring) {
    const F onMin = (1.0f - cp2) * s2;
    const F onMid = cp2 * s2;
    const float onMax = u2;
    const F g2 = a.gMin2 * onMin + a.gMax2 * onMax + a.gMid2 * onMid;
    const F gEff = squareRoot(g2);
    const F transition = (a.gMin2 - a.gMin4 * onMin / g2) + (a.gMid2 - a.gMid4 * onMid / g2) +
                         (a.gMax2 - a.gMax4 * onMax / g2);
    return {a.c0 / gEff, transition / gEff * a.ringWeight / ring,
            squareRoot((a.widthMin * onMin + a.widthMax * onMax + a.widthMid * onMid) / (g2 * g2) +
                       a.residual2)};
}

// cos^2 of the azimuth of every orientation, in the order the grid walks them: the azimuth
// starts at pi/2 and falls by (pi/2)/j for each orientation of ring j, in single precision and
// never reset. Every doublet and every distribution step walks the same grid, so the cosines
// are found once per command.
std::vector<float> azimuthCosineSquares(int rings) {
    std::vector<float> squares;
    if (rings < 1) {
        return squares;
    }
    squares.reserve(static_cast<std::size_t>(rings) * static_cast<std::size_t>(rings + 1) / 2);
    float phi = kQuarterTurn;
    for (int j = 1; j <= rings; ++j) {
        const float dphi = kQuarterTurn / static_cast<float>(j);
        for (int k = 1; k <= j; ++k) {
            const float cp = std::cos(phi);
            squares.push_back(cp * cp);
            phi -= dphi;
        }
    }
    return squares;
}

void doubletSpectrumOnGrid(QuellaryState& state, std::span<const float> cosineSquares,
                           std::array<float, 3> g, std::array<float, 3> widths,
                           float residualWidth);

void sumSpectrumOnGrid(QuellaryState& state, std::span<const float> cosineSquares);

}  // namespace

void doubletPowderSpectrum(QuellaryState& state, std::array<float, 3> g,
                           std::array<float, 3> widths, float residualWidth) {
    const std::vector<float> cosineSquares = azimuthCosineSquares(state.stepZ);
    doubletSpectrumOnGrid(state, cosineSquares, g, widths, residualWidth);
}

void sumSpectrum(QuellaryState& state) {
    sumSpectrumOnGrid(state, azimuthCosineSquares(state.stepZ));
}

namespace {

void doubletSpectrumOnGrid(QuellaryState& state, std::span<const float> cosineSquares,
                           std::array<float, 3> g, std::array<float, 3> widths,
                           float residualWidth) {
    std::span<float> trace(state.doubletTrace);
    std::fill(trace.begin(), trace.end(), 0.0f);
    const SweepSettings& sweep = state.sweep;
    const float step = quellaryFieldStep(sweep);
    if (!(step > 0.0f) || !std::isfinite(step) || state.stepZ < 1 ||
        cosineSquares.size() <
            static_cast<std::size_t>(state.stepZ) * static_cast<std::size_t>(state.stepZ + 1) / 2) {
        return;
    }
    buildQuellaryLineTable(state.lineTable);
    const DoubletAxes axes = doubletAxes(g, widths, residualWidth, sweep.frequency, state.stepXY);
    const TableLineGrid grid = tableLineGrid(sweep, trace.size());

    // Lines are placed a batch at a time and then added in the same order.
    std::array<LinePlacement, 64> pending;
    std::size_t pendingCount = 0;
    auto addPending = [&] {
        for (std::size_t i = 0; i < pendingCount; ++i) {
            accumulateTableLine(state.lineTable, trace, pending[i]);
        }
        pendingCount = 0;
    };
    auto place = [&](float field, float intensity, float width) {
        if (field >= sweep.fieldMin && field <= sweep.fieldMax) {
            pending[pendingCount++] = placeTableLine(grid, field, intensity, width);
            if (pendingCount == pending.size()) {
                addPending();
            }
        }
    };

    // u runs from 1 down by 1/stepZ per ring in single precision; ring j holds j orientations.
    const float* cp2At = cosineSquares.data();
    float u = 1.0f;
    const float du = 1.0f / static_cast<float>(state.stepZ);
    for (int j = 1; j <= state.stepZ; ++j) {
        const float ring = static_cast<float>(j);
        const float u2 = u * u;
        const float s2 = 1.0f - u2;
        int k = 0;
#if defined(__SSE2__)
        for (; k + 4 <= j; k += 4, cp2At += 4) {
            const auto line = orientationLine<Float4>(axes, _mm_loadu_ps(cp2At), u2, s2, ring);
            for (int lane = 0; lane < 4; ++lane) {
                place(line.field[lane], line.intensity[lane], line.width[lane]);
            }
        }
#endif
        for (; k < j; ++k, ++cp2At) {
            const auto line = orientationLine<float>(axes, *cp2At, u2, s2, ring);
            place(line.field, line.intensity, line.width);
        }
        u -= du;
    }
    addPending();
    differentiateTrace(trace, DerivativeForm::first);
}

void sumSpectrumOnGrid(QuellaryState& state, std::span<const float> cosineSquares) {
    std::fill(state.simulatedTrace.values.begin(), state.simulatedTrace.values.end(), 0.0f);
    std::fill(state.unscaledSum.begin(), state.unscaledSum.end(), 0.0f);
    const float width = state.linewidth;
    const int doublets = doubletCount(state.twoS);
    for (int k = 0; k < doublets; ++k) {
        const DoubletGValues::Row& row = state.doubletGValues.rows[static_cast<std::size_t>(k)];
        const std::array<float, 3> g = {static_cast<float>(row[kColumnZ]),
                                        static_cast<float>(row[kColumnY]),
                                        static_cast<float>(row[kColumnX])};
        // A doublet with a tiny g-value resonates far outside any sweep (the negated test also
        // skips NaN); a row still unset (no resonance field, e.g. at frequency 0) has no lines.
        if (row == DoubletGValues::kUnsetRow ||
            !std::all_of(g.begin(), g.end(), [](float v) { return v >= kSmallestDoubletG; })) {
            continue;
        }
        doubletSpectrumOnGrid(state, cosineSquares, g, {width, width, width}, width);
        for (std::size_t i = 0; i < state.doubletTrace.size(); ++i) {
            state.simulatedTrace.values[i] += state.doubletTrace[i];
            state.unscaledSum[i] += state.doubletTrace[i];
        }
    }
    storeNormalised(state.simulatedTrace, state.simulatedTrace.values, state.blowUp);
}

}  // namespace

float foldRhombicity(float r) {
    return r > kMaxRhombicity ? kMaxRhombicity - std::fmod(r, kMaxRhombicity) : r;
}

void distributedSpectrum(QuellaryState& state, const ProgressReport& progress) {
    const float lambda0 = state.rhombicity;
    const int half = (distributionStepCount(state.distributionSteps) - 1) / 2;
    const int steps = 2 * half + 1;
    const float h = static_cast<float>(half);
    const float spread = state.spreadPercent / 100.0f * kDistributionReach;
    // On the scale D = 10, E = 10 lambda0: relative shifts scale with D and E, absolute ones are
    // the same for both.
    const bool relative = state.distributionMode == DistributionMode::relative;
    const float a = relative ? 10.0f * spread / h : spread / h;
    const float b = relative ? 10.0f * lambda0 * spread / h : spread / h;
    const float weightScale = h / kDistributionReach;

    const std::vector<float> cosineSquares = azimuthCosineSquares(state.stepZ);
    std::fill(state.distributedSum.begin(), state.distributedSum.end(), 0.0f);
    float x = -h;
    for (int k = 1; k <= steps; ++k) {
        std::fill(state.unscaledSum.begin(), state.unscaledSum.end(), 0.0f);
        const float t = x / weightScale;
        const float weight = std::exp(-kDistributionWeightFactor * (t * t));
        const float denominator = x * a + 10.0f;
        // A shift that cancels D altogether has no rhombicity: the step is left out.
        if (denominator != 0.0f) {
            const float r = foldRhombicity(std::fabs((10.0f * lambda0 - x * b) / denominator));
            if (std::isfinite(r)) {
                state.doubletGValues = computeEffectiveGValues(
                    state.twoS, r, state.gReal, state.sweep.frequency, state.zeroFieldSplitting);
                sumSpectrumOnGrid(state, cosineSquares);
                for (std::size_t i = 0; i < state.distributedSum.size(); ++i) {
                    state.distributedSum[i] += weight * state.unscaledSum[i];
                }
            }
        }
        if (progress) {
            progress(k);
        }
        x += 1.0f;
    }
    storeNormalised(state.simulatedTrace, state.distributedSum, state.blowUp);
    state.amplitude = state.simulatedTrace.amplitude;
    updateEffectiveGValues(state);
}

}  // namespace epr::rhombogram
