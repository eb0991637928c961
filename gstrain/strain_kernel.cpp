#include "gstrain/strain_kernel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "powder/powder_engine.hpp"

namespace epr::gstrain {

namespace {

// The g-space lines are sampled in cells of the grid and interpolated into the field sweep,
// which keeps the sum smooth in the line centre: a node step of 0.7 half widths is enough for
// the converged rule.
constexpr double kStrainHalfWidthsPerNode = 0.7;

// The line one direction adds into the g-space cells: centred at its effective g, with the
// transition intensity and the strain width of that direction.
class SpeciesLines {
  public:
    SpeciesLines(const StrainComponent& c, float residual, std::span<float> cells,
                 const StrainGrid& grid)
        : c_(c), cells_(cells), grid_(grid), table_(strainLineTable()) {
        gX2_ = static_cast<double>(c.gX) * c.gX;
        gY2_ = static_cast<double>(c.gY) * c.gY;
        gZ2_ = static_cast<double>(c.gZ) * c.gZ;
        gX4_ = gX2_ * gX2_;
        gY4_ = gY2_ * gY2_;
        gZ4_ = gZ2_ * gZ2_;
        sumOfSquares_ = static_cast<float>(gX2_ + gY2_ + gZ2_);
        offXY_ = static_cast<float>(std::sqrt(static_cast<double>(c.gX) * c.gY) * c.wXY);
        offXZ_ = static_cast<float>(std::sqrt(static_cast<double>(c.gX) * c.gZ) * c.wXZ);
        offYZ_ = static_cast<float>(std::sqrt(static_cast<double>(c.gY) * c.gZ) * c.wYZ);
        residual2_ = static_cast<double>(residual) * residual;
    }

    int operator()(const powder::DirectionCosines& o, double weight) const {
        Line line;
        if (!lineAt(o, line)) {
            return 0;
        }
        addStrainLine(cells_, table_, static_cast<float>(weight * line.intensity), line.halfWidth,
                      line.centre, grid_);
        return 1;
    }

    powder::ProbeLines probe(const powder::DirectionCosines& o) const {
        powder::ProbeLines lines;
        Line line;
        if (lineAt(o, line)) {
            lines.add(line.centre, line.halfWidth);
        }
        return lines;
    }

  private:
    struct Line {
        float centre = 0.0f;  // effective g
        float halfWidth = 0.0f;
        float intensity = 0.0f;
    };

    // False for a direction without an effective g.
    bool lineAt(const powder::DirectionCosines& o, Line& line) const {
        const double lx2 = o.lx * o.lx;
        const double ly2 = o.ly * o.ly;
        const double lz2 = o.lz * o.lz;
        const float g2 = static_cast<float>(gX2_ * lx2 + gY2_ * ly2 + gZ2_ * lz2);
        if (!(g2 > 0.0f)) {
            return false;
        }
        line.centre = std::sqrt(g2);
        const double inverseG2 = 1.0 / static_cast<double>(g2);
        line.intensity =
            static_cast<float>(sumOfSquares_ - (gX4_ * lx2 + gY4_ * ly2 + gZ4_ * lz2) * inverseG2);
        // The off-diagonal terms keep the signs of the direction cosines: they skew the powder
        // pattern.
        const float strain = static_cast<float>(static_cast<double>(c_.gX) * c_.wXX * lx2 +
                                                static_cast<double>(c_.gY) * c_.wYY * ly2 +
                                                static_cast<double>(c_.gZ) * c_.wZZ * lz2 +
                                                2.0 * (static_cast<double>(offYZ_) * o.ly * o.lz +
                                                       static_cast<double>(offXZ_) * o.lx * o.lz +
                                                       static_cast<double>(offXY_) * o.lx * o.ly));
        line.halfWidth = static_cast<float>(
            std::sqrt(static_cast<double>(strain) * strain * inverseG2 + residual2_));
        return true;
    }

    const StrainComponent& c_;
    std::span<float> cells_;
    const StrainGrid& grid_;
    const StrainLineTable& table_;
    double gX2_ = 0.0, gY2_ = 0.0, gZ2_ = 0.0;
    double gX4_ = 0.0, gY4_ = 0.0, gZ4_ = 0.0;
    float sumOfSquares_ = 0.0f;
    float offXY_ = 0.0f, offXZ_ = 0.0f, offYZ_ = 0.0f;  // sqrt(gi gj) wij
    double residual2_ = 0.0;
};

// The g-space cells one species needs: a low margin, the grid and a high margin.
std::size_t cellsFor(const SweepSettings& sweep) {
    return static_cast<std::size_t>(3 * makeStrainGrid(sweep).points);
}

// simulateStrainComponent with the g-space working storage given (at least cellsFor the sweep).
Completion simulateSpecies(const MarlinthParameters& p, int speciesNumber, int progressOffset,
                           SpectrumTrace& species, std::span<float> storage,
                           const ProgressReport& progress) {
    const std::span<float> trace = species.first(usablePointCount(p.sweep));
    std::fill(trace.begin(), trace.end(), 0.0f);
    species.amplitude = 0.0f;
    if (speciesNumber < 1 || speciesNumber > kSpeciesCount || p.thetaSteps < 1) {
        return Completion::finished;
    }
    const StrainComponent& component = p.species[static_cast<std::size_t>(speciesNumber - 1)];
    const StrainGrid grid = makeStrainGrid(p.sweep);
    const int a = grid.points;
    const std::span<float> cells = storage.first(static_cast<std::size_t>(3 * a));
    std::fill(cells.begin(), cells.end(), 0.0f);

    const int phiSteps = isComputableSweep(p.sweep) ? powder::sphereGridPhiCount(p.phiSteps) : 0;
    const SpeciesLines lines(component, residualBroadening(p.residualWidth, grid.gStep), cells,
                             grid);
    const powder::WalkControl walk{.progress = progress, .firstPosition = progressOffset};
    Completion completion = Completion::finished;
    if (p.powderAverage == PowderAverage::converged) {
        const auto rule = powder::ProductRule<powder::DirectionCosines>::sized(
            [&](const powder::DirectionCosines& o) { return lines.probe(o); },
            static_cast<double>(p.thetaSteps) * phiSteps, p.thetaSteps,
            {.halfWidthsPerNode = kStrainHalfWidthsPerNode});
        completion = powder::averageOverOrientations(rule, lines, walk);
    } else {
        completion = powder::averageOverOrientations(powder::SphereGrid{p.thetaSteps, phiSteps},
                                                     lines, walk);
    }
    if (completion == Completion::cancelled || phiSteps < 1) {
        return completion;
    }

    // Move the grid part down to cells 1 ... a, scaled by the species' ratio and per direction.
    const double scale = static_cast<double>(component.ratio) /
                         (static_cast<double>(grid.gStep) * p.thetaSteps * phiSteps);
    for (int cell = 0; cell < a; ++cell) {
        cells[static_cast<std::size_t>(cell)] =
            static_cast<float>(scale * cells[static_cast<std::size_t>(a + cell)]);
    }
    toFieldSpace(cells, grid, p.sweep, trace);
    powder::finishDerivative(trace, DerivativeForm::second);
    return Completion::finished;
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

Completion simulateStrainComponent(const MarlinthParameters& p, int speciesNumber,
                                   int progressOffset, SpectrumTrace& species,
                                   const ProgressReport& progress) {
    std::vector<float> cells(cellsFor(p.sweep));
    return simulateSpecies(p, speciesNumber, progressOffset, species, cells, progress);
}

Completion sumStrainComponents(const MarlinthParameters& p, SpectrumTrace& simulated,
                               const ProgressReport& progress) {
    const auto enabled =
        std::count_if(p.species.begin(), p.species.end(),
                      [](const StrainComponent& c) { return c.enabled == kFlagOn; });
    const auto clampToInt = [](std::int64_t value) {
        return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    };
    progress.range(1, clampToInt(static_cast<std::int64_t>(enabled) * p.thetaSteps));
    progress.report(0, 1);

    const int n = usablePointCount(p.sweep);
    const std::span<float> result = simulated.first(n);
    std::fill(result.begin(), result.end(), 0.0f);
    simulated.amplitude = 0.0f;
    // One computation's working storage, once for all its species.
    std::vector<float> cells(cellsFor(p.sweep));
    SpectrumTrace speciesTrace;
    const std::span<const float> species = speciesTrace.first(n);
    std::int64_t done = 0;
    for (int k = 1; k <= kSpeciesCount; ++k) {
        if (p.species[static_cast<std::size_t>(k - 1)].enabled != kFlagOn) {
            continue;
        }
        const Completion completion =
            simulateSpecies(p, k, clampToInt(done * p.thetaSteps), speciesTrace, cells, progress);
        if (completion == Completion::cancelled || progress.stopRequested()) {
            std::fill(simulated.values.begin(), simulated.values.end(), 0.0f);
            return Completion::cancelled;
        }
        std::transform(result.begin(), result.end(), species.begin(), result.begin(),
                       std::plus<>());
        ++done;
    }
    simulated.amplitude = powder::normaliseSpectrum(result);
    return Completion::finished;
}

}  // namespace epr::gstrain
