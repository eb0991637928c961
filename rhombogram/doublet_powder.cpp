#include "rhombogram/doublet_powder.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace epr::rhombogram {

namespace {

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

// Orientations are evaluated in chunks of at most this many.
constexpr int kChunk = 64;

// Hands out the azimuth cosines squared in walking order: from the grid's cache when it has
// one, otherwise found chunk by chunk with the same single-precision azimuth.
class AzimuthWalk {
  public:
    explicit AzimuthWalk(const AzimuthGrid& grid)
        : cached_(grid.cosineSquares.empty() ? nullptr : grid.cosineSquares.data()) {}

    // The next n (at most kChunk) orientations, of a ring whose azimuth step is dphi.
    const float* next(int n, float dphi) {
        if (cached_ != nullptr) {
            const float* chunk = cached_;
            cached_ += n;
            return chunk;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const float cp = std::cos(phi_);
            chunk_[i] = cp * cp;
            phi_ -= dphi;
        }
        return chunk_.data();
    }

  private:
    const float* cached_;
    float phi_ = kQuarterTurn;
    std::array<float, kChunk> chunk_{};
};

void walkDoubletGrid(const QuellaryState& state, const AzimuthGrid& azimuths,
                     std::array<float, 3> g, std::array<float, 3> widths, float residualWidth,
                     std::span<float> trace) {
    std::fill(trace.begin(), trace.end(), 0.0f);
    const SweepSettings& sweep = state.sweep;
    const float step = quellaryFieldStep(sweep);
    if (!(step > 0.0f) || !std::isfinite(step) || state.stepZ < 1) {
        return;
    }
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
    AzimuthWalk azimuth(azimuths);
    float u = 1.0f;
    const float du = 1.0f / static_cast<float>(state.stepZ);
    for (int j = 1; j <= state.stepZ; ++j) {
        const float ring = static_cast<float>(j);
        const float u2 = u * u;
        const float s2 = 1.0f - u2;
        const float dphi = kQuarterTurn / ring;
        for (int k = 0; k < j; k += kChunk) {
            const int n = std::min(kChunk, j - k);
            const float* cp2 = azimuth.next(n, dphi);
            int i = 0;
#if defined(__SSE2__)
            for (; i + 4 <= n; i += 4) {
                const auto line =
                    orientationLine<Float4>(axes, _mm_loadu_ps(cp2 + i), u2, s2, ring);
                for (int lane = 0; lane < 4; ++lane) {
                    place(line.field[lane], line.intensity[lane], line.width[lane]);
                }
            }
#endif
            for (; i < n; ++i) {
                const auto line = orientationLine<float>(axes, cp2[i], u2, s2, ring);
                place(line.field, line.intensity, line.width);
            }
        }
        u -= du;
    }
    addPending();
    differentiateTrace(trace, DerivativeForm::first);
}

}  // namespace

AzimuthGrid azimuthGrid(int rings) {
    AzimuthGrid grid;
    grid.rings = rings;
    if (rings < 1 || rings > AzimuthGrid::kCachedRings) {
        return grid;
    }
    grid.cosineSquares.reserve(static_cast<std::size_t>(rings) *
                               static_cast<std::size_t>(rings + 1) / 2);
    float phi = kQuarterTurn;
    for (int j = 1; j <= rings; ++j) {
        const float dphi = kQuarterTurn / static_cast<float>(j);
        for (int k = 1; k <= j; ++k) {
            const float cp = std::cos(phi);
            grid.cosineSquares.push_back(cp * cp);
            phi -= dphi;
        }
    }
    return grid;
}

void doubletPowderSpectrum(QuellaryState& state, std::array<float, 3> g,
                           std::array<float, 3> widths, float residualWidth) {
    buildQuellaryLineTable(state.lineTable);
    walkDoubletGrid(state, azimuthGrid(state.stepZ), g, widths, residualWidth, state.doubletTrace);
}

void doubletPowderSpectrum(QuellaryState& state, const AzimuthGrid& azimuths,
                           std::array<float, 3> g, std::array<float, 3> widths,
                           float residualWidth) {
    buildQuellaryLineTable(state.lineTable);
    doubletPowderSpectrum(state, azimuths, g, widths, residualWidth, state.doubletTrace);
}

void doubletPowderSpectrum(const QuellaryState& settings, const AzimuthGrid& azimuths,
                           std::array<float, 3> g, std::array<float, 3> widths, float residualWidth,
                           std::span<float> trace) {
    if (azimuths.rings != settings.stepZ) {
        walkDoubletGrid(settings, azimuthGrid(settings.stepZ), g, widths, residualWidth, trace);
        return;
    }
    walkDoubletGrid(settings, azimuths, g, widths, residualWidth, trace);
}

}  // namespace epr::rhombogram
