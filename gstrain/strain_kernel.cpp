#include "gstrain/strain_kernel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "gstrain/converged_strain.hpp"

namespace epr::gstrain {

namespace {

int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void report(const ProgressReport& progress, int position) {
    progress.report(0, position);
}

// A trace with an infinite or undefined value is useless; it is made flat instead.
void flattenIfNotFinite(std::span<float> values) {
    if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
        std::fill(values.begin(), values.end(), 0.0f);
    }
}

// The per-species quantities of the orientation loop.
struct SpeciesTerms {
    double gX2, gY2, gZ2;
    double gX4, gY4, gZ4;
    float sumOfSquares;
    float offXY, offXZ, offYZ;  // sqrt(gi gj) wij
};

SpeciesTerms speciesTerms(const StrainComponent& c) {
    SpeciesTerms t{};
    t.gX2 = static_cast<double>(c.gX) * c.gX;
    t.gY2 = static_cast<double>(c.gY) * c.gY;
    t.gZ2 = static_cast<double>(c.gZ) * c.gZ;
    t.gX4 = t.gX2 * t.gX2;
    t.gY4 = t.gY2 * t.gY2;
    t.gZ4 = t.gZ2 * t.gZ2;
    t.sumOfSquares = static_cast<float>(t.gX2 + t.gY2 + t.gZ2);
    t.offXY = static_cast<float>(std::sqrt(static_cast<double>(c.gX) * c.gY) * c.wXY);
    t.offXZ = static_cast<float>(std::sqrt(static_cast<double>(c.gX) * c.gZ) * c.wXZ);
    t.offYZ = static_cast<float>(std::sqrt(static_cast<double>(c.gY) * c.gZ) * c.wYZ);
    return t;
}

// Walks the whole sphere of directions and adds one line per direction into `cells`.
void accumulateSpecies(const MarlinthParameters& p, const StrainComponent& c,
                       const StrainGrid& grid, int phiSteps, std::span<float> cells,
                       int progressOffset, const ProgressReport& progress) {
    const SpeciesTerms t = speciesTerms(c);
    const float r = residualBroadening(p.residualWidth, grid.gStep);
    const double r2 = static_cast<double>(r) * r;
    const auto addLine = [&](const Orientation& o) {
        const double lx2 = static_cast<double>(o.lx) * o.lx;
        const double ly2 = static_cast<double>(o.ly) * o.ly;
        const double lz2 = static_cast<double>(o.lz) * o.lz;
        const float g2 = static_cast<float>(t.gX2 * lx2 + t.gY2 * ly2 + t.gZ2 * lz2);
        if (!(g2 > 0.0f)) {
            return;
        }
        const float gEff = std::sqrt(g2);
        const double inverseG2 = 1.0 / static_cast<double>(g2);
        const float intensity = static_cast<float>(
            t.sumOfSquares - (t.gX4 * lx2 + t.gY4 * ly2 + t.gZ4 * lz2) * inverseG2);
        // The off-diagonal terms keep the signs of the direction cosines: they skew the powder
        // pattern.
        const float strain = static_cast<float>(static_cast<double>(c.gX) * c.wXX * lx2 +
                                                static_cast<double>(c.gY) * c.wYY * ly2 +
                                                static_cast<double>(c.gZ) * c.wZZ * lz2 +
                                                2.0 * (static_cast<double>(t.offYZ) * o.ly * o.lz +
                                                       static_cast<double>(t.offXZ) * o.lx * o.lz +
                                                       static_cast<double>(t.offXY) * o.lx * o.ly));
        const float halfWidth =
            static_cast<float>(std::sqrt(static_cast<double>(strain) * strain * inverseG2 + r2));
        addStrainLine(cells, p.lineTable, intensity, halfWidth, gEff, grid);
    };
    const auto rowDone = [&](int row) {
        report(progress, clampToInt(static_cast<std::int64_t>(progressOffset) + row));
    };
    walkOrientationGrid(p.thetaSteps, phiSteps, addLine, rowDone);
}

}  // namespace

void addStrainLine(std::span<float> cells, const StrainLineTable& table, float intensity,
                   float halfWidth, float centre, const StrainGrid& grid) {
    const int a = grid.points;
    if (cells.size() < static_cast<std::size_t>(3 * a) || !(grid.gStep > 0.0f)) {
        return;
    }
    // Half-extent of the line in grid cells.
    const float b = halfWidth * kStrainLineReach / grid.gStep;
    if (!(b <= static_cast<float>(a)) || !(b > 0.0f)) {
        return;
    }
    const float s = kStrainTableCutoff / b;  // table steps per cell
    const double offset = (static_cast<double>(centre) - grid.gStart) / grid.gStep;
    // A kept line has its centre at cell offset n ... a - 2 + n, with n < a.
    if (!(offset >= 0.0 && offset < 2.0 * a)) {
        return;
    }
    const int f = static_cast<int>(offset);
    const int t0 = static_cast<int>(s * ((static_cast<double>(centre) -
                                          static_cast<double>(grid.gStep) * f - grid.gStart) /
                                         grid.gStep)) +
                   1;
    if (t0 < 1) {
        return;
    }
    const int n = static_cast<int>(b - 0.5f);
    const int stride = static_cast<int>(s + 0.5f);  // at least 1, since b <= a
    const float scale = s * intensity;
    if (f - n < 0 || f - n > a - 2 || !std::isfinite(scale) || stride + 1 < t0) {
        return;
    }
    const int cellsPerSide = n < 5 ? 4 : 4 + 4 * (n / 4);
    const std::span<const float> shape(table.values);
    const int lastIndex = kStrainTableSize - 1;

    // Zero-based cell of the centre; the low side runs down from it, the high side up from the
    // cell above. Lines wider than the margin are clipped to the cells there are.
    const int centreCell = a + f;
    const int lowCount =
        std::min({cellsPerSide, centreCell + 1, (lastIndex - (t0 - 1)) / stride + 1});
    for (int j = 0; j < lowCount; ++j) {
        cells[static_cast<std::size_t>(centreCell - j)] +=
            scale * shape[static_cast<std::size_t>(t0 - 1 + j * stride)];
    }
    const int highCount = std::min({cellsPerSide, static_cast<int>(cells.size()) - 1 - centreCell,
                                    (lastIndex + t0 - 1) / stride});
    for (int j = 1; j <= highCount; ++j) {
        cells[static_cast<std::size_t>(centreCell + j)] +=
            scale * shape[static_cast<std::size_t>(j * stride - t0 + 1)];
    }
}

void toFieldSpace(std::span<const float> cells, const StrainGrid& grid, const SweepSettings& sweep,
                  std::span<float> trace) {
    if (cells.size() < 2 || !(grid.gStep > 0.0f)) {
        std::fill(trace.begin(), trace.end(), 0.0f);
        return;
    }
    const float step = fieldStep(sweep);
    const int lastCell = static_cast<int>(cells.size()) - 2;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const float field = sweep.fieldMin + static_cast<float>(i) * step;
        const float g = grid.kg / field;
        const double position = (static_cast<double>(g) - grid.gStart) / grid.gStep;
        const int m = position > 0.0
                          ? static_cast<int>(std::min(position, static_cast<double>(lastCell)))
                          : 0;
        const float o = static_cast<float>(
            (static_cast<double>(g) - (grid.gStart + static_cast<double>(m) * grid.gStep)) /
            grid.gStep);
        const std::size_t cell = static_cast<std::size_t>(m);
        trace[i] = g * (cells[cell] * (1.0f - o) + cells[cell + 1] * o);
    }
}

void simulateStrainComponent(MarlinthParameters& p, int speciesNumber, int progressOffset,
                             const ProgressReport& progress) {
    const std::span<float> trace = p.simulatedTrace.first(usablePointCount(p.sweep));
    std::fill(trace.begin(), trace.end(), 0.0f);
    p.simulatedTrace.amplitude = 0.0f;
    if (speciesNumber < 1 || speciesNumber > kSpeciesCount || p.thetaSteps < 1) {
        return;
    }
    if (p.lineTable.marker != kTableBuilt) {
        buildStrainLineTable(p.lineTable);
    }
    const StrainComponent& component = p.species[static_cast<std::size_t>(speciesNumber - 1)];
    const StrainGrid grid = makeStrainGrid(p.sweep);
    const int a = grid.points;
    const std::span<float> cells =
        std::span<float>(p.gSpectrum).first(static_cast<std::size_t>(3 * a));
    std::fill(cells.begin(), cells.end(), 0.0f);

    const int phiSteps = isComputableSweep(p.sweep) ? phiCount(p.phiSteps) : 0;
    if (p.powderAverage == PowderAverage::converged) {
        accumulateConvergedSpecies(p, component, grid, phiSteps, cells, progressOffset, progress);
    } else {
        accumulateSpecies(p, component, grid, phiSteps, cells, progressOffset, progress);
    }
    if (phiSteps < 1) {
        return;
    }

    // Move the grid part down to cells 1 ... a, scaled by the species' ratio and per direction.
    const double scale = static_cast<double>(component.ratio) /
                         (static_cast<double>(grid.gStep) * p.thetaSteps * phiSteps);
    for (int cell = 0; cell < a; ++cell) {
        cells[static_cast<std::size_t>(cell)] =
            static_cast<float>(scale * cells[static_cast<std::size_t>(a + cell)]);
    }
    toFieldSpace(cells, grid, p.sweep, trace);
    differentiateTrace(trace, DerivativeForm::second);
    flattenIfNotFinite(trace);
}

Completion sumStrainComponents(MarlinthParameters& p, const ProgressReport& progress) {
    const auto enabled =
        std::count_if(p.species.begin(), p.species.end(),
                      [](const StrainComponent& c) { return c.enabled == kFlagOn; });
    progress.range(1, clampToInt(static_cast<std::int64_t>(enabled) * p.thetaSteps));
    report(progress, 1);

    const int n = usablePointCount(p.sweep);
    const std::span<float> sum = p.sumTrace.first(n);
    std::fill(sum.begin(), sum.end(), 0.0f);
    const std::span<const float> species = p.simulatedTrace.first(n);
    std::int64_t done = 0;
    for (int k = 1; k <= kSpeciesCount; ++k) {
        if (p.species[static_cast<std::size_t>(k - 1)].enabled != kFlagOn) {
            continue;
        }
        simulateStrainComponent(p, k, clampToInt(done * p.thetaSteps), progress);
        if (progress.stopRequested()) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            std::fill(p.simulatedTrace.values.begin(), p.simulatedTrace.values.end(), 0.0f);
            p.simulatedTrace.amplitude = 0.0f;
            return Completion::cancelled;
        }
        std::transform(sum.begin(), sum.end(), species.begin(), sum.begin(), std::plus<>());
        ++done;
    }
    flattenIfNotFinite(sum);

    const std::span<float> result = p.simulatedTrace.first(n);
    std::copy(sum.begin(), sum.end(), result.begin());
    p.simulatedTrace.amplitude = normaliseTrace(result);
    return Completion::finished;
}

}  // namespace epr::gstrain
