#include "hyperfine/exact_metal_lines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "hyperfine/metal_lines.hpp"
#include "numerics/exact/exact_powder.hpp"
#include "numerics/exact/resonances.hpp"
#include "numerics/exact/spin_hamiltonian.hpp"

namespace epr::hyperfine {

namespace {

// The second-order model's transition weight P per unit of the exact intensity (moment times
// field-swept Jacobian) of S = 1/2: P = 8 mu_B |<u|b.g.S|v>|^2 / |dE/dB|, mu_B = 1 / 0.714484
// MHz per gauss. Each of the 2I + 1 exact lines then carries P / (2I + 1) as a second-order line
// does, so the two models weigh components and isotope passes alike.
// The exact engine's limit of work (exact_powder.hpp), a few seconds on one core: far beyond
// copper's needs; a sweep or parameters past it give a flat component, and the status line and
// the batch say why.
constexpr double kMostExactWork = 4.0e8;

double transitionWeightPerIntensity() {
    return 8.0 * exact::simulatorMagnetons().bohr;
}

double square(double v) {
    return v * v;
}

// What an exact line needs of its orientation: the ligand splittings, g^2 and the squared
// direction cosines for the widths.
struct OrientationTerms {
    Orientation squares;
    double g2 = 0.0;
    MultipletSplitting splitting;
    bool usable = false;
};

class ExactLineAdder {
  public:
    ExactLineAdder(const ComponentParameters& c, const IsotopePass& pass, float frequency,
                   const LigandPattern& pattern, const GaussianLineAdder& adder)
        : terms_(passTerms(c, pass, frequency)),
          pattern_(pattern),
          adder_(adder),
          extraLines_(static_cast<int>(2.0f * c.extraSpin + 1.0f)) {}

    // Sets the orientation the following lines belong to.
    void orient(const Orientation& o) {
        current_.squares = o;
        current_.g2 = terms_.gX2 * o.lx + terms_.gY2 * o.ly + terms_.gZ2 * o.lz;
        const OrientationLines lines = orientationLines(terms_, o);
        current_.splitting = lines.splitting;
        current_.splitting.extraLineCount = extraLines_;
        current_.usable = current_.g2 > 0.0 && std::isfinite(current_.g2) &&
                          std::isfinite(current_.splitting.ligandSplitting) &&
                          std::isfinite(current_.splitting.extraSplitting);
    }

    // One exact metal line at `field` (gauss) of the second-order model's weight `weight`
    // (P times the orientation's weight), from level `lower`.
    void add(double field, double weight, int lower) const {
        if (!current_.usable || !(weight > 0.0)) {
            return;
        }
        const double mI = exactLineMI(lower, terms_.spin);
        const MetalLine line{static_cast<float>(field), static_cast<float>(halfWidth(mI))};
        if (!std::isfinite(line.centre) || !std::isfinite(line.halfWidth)) {
            return;
        }
        MultipletSplitting s = current_.splitting;
        s.transitionWeight = static_cast<float>(weight);
        s.passWeight = terms_.passWeight;
        addLigandMultiplet(adder_, line, s, pattern_);
    }

    const PassTerms& terms() const { return terms_; }

  private:
    // The second-order model's half width of the line mI (with the added 1 gauss^2 for I = 0).
    double halfWidth(double mI) const {
        const Orientation& o = current_.squares;
        const double g2 = current_.g2;
        if (terms_.metalLineCount <= 1) {
            return std::sqrt((terms_.widthX * o.lx + terms_.widthY * o.ly + terms_.widthZ * o.lz) /
                                 (g2 * g2) +
                             1.0);
        }
        const auto l = static_cast<std::size_t>(std::clamp(
            static_cast<int>(std::lround(terms_.spin - mI)), 0, terms_.metalLineCount - 1));
        return std::sqrt(terms_.lineWidthX[l] * o.lx + terms_.lineWidthY[l] * o.ly +
                         terms_.lineWidthZ[l] * o.lz) /
               g2;
    }

    PassTerms terms_;
    const LigandPattern& pattern_;
    const GaussianLineAdder& adder_;
    int extraLines_;
    OrientationTerms current_;
};

Orientation squaresOf(const exact::Direction& n) {
    return {n.x() * n.x(), n.y() * n.y(), n.z() * n.z()};
}

// The narrowest and widest half widths along the axes over every metal line (gauss), and how
// far the ligand lines reach beyond their metal line.
struct LineExtent {
    double narrowest = 0.0;
    double widest = 0.0;
    double reach = 0.0;
};

LineExtent lineExtent(const ComponentParameters& c, const PassTerms& t,
                      const LigandPattern& pattern) {
    LineExtent e{std::numeric_limits<double>::infinity(), 0.0, 0.0};
    const std::array<double, 3> g2{t.gX2, t.gY2, t.gZ2};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (t.metalLineCount <= 1) {
            const std::array<double, 3> w{t.widthX, t.widthY, t.widthZ};
            const double width = std::sqrt(w[axis] / square(g2[axis]) + 1.0);
            e.narrowest = std::min(e.narrowest, width);
            e.widest = std::max(e.widest, width);
            continue;
        }
        for (int l = 0; l < t.metalLineCount; ++l) {
            const auto index = static_cast<std::size_t>(l);
            const std::array<double, 3> w{t.lineWidthX[index], t.lineWidthY[index],
                                          t.lineWidthZ[index]};
            const double width = std::sqrt(w[axis]) / g2[axis];
            e.narrowest = std::min(e.narrowest, width);
            e.widest = std::max(e.widest, width);
        }
    }
    const double extra = std::max({std::abs(c.extraAX), std::abs(c.extraAY), std::abs(c.extraAZ)});
    const double ligand =
        std::max({std::abs(c.ligandAX), std::abs(c.ligandAY), std::abs(c.ligandAZ)});
    e.reach = 0.5 * (2.0 * c.extraSpin) * extra + 0.5 * (pattern.count - 1) * ligand;
    return e;
}

// The converged average's rows reported as the grid rows they come to.
Progress gridRowProgress(const powder::WalkControl& walk, int gridRows) {
    Progress progress;
    auto rows = std::make_shared<int>(1);
    progress.setRange = [rows](int, int last) { *rows = std::max(last, 1); };
    progress.reach = [&walk, rows, gridRows](int, int position) {
        if (walk.reportRows) {
            const auto row = static_cast<long long>(position) * gridRows / *rows;
            walk.progress.report(walk.stage, static_cast<int>(std::max<long long>(row, 1)));
        }
    };
    progress.cancelled = [&walk] { return walk.progress.stopRequested(); };
    return progress;
}

}  // namespace

exact::SpinSystem exactPassSystem(const ComponentParameters& c, const IsotopePass& pass) {
    exact::SpinSystem system;
    system.electronSpin = 0.5;
    system.g = exact::principalTensor({c.gX, c.gY, c.gZ});
    if (pass.metalSpin > 0.0f) {
        const double perGauss = exact::simulatorMagnetons().bohr;  // MHz per gauss at g = 1
        exact::Nucleus nucleus;
        nucleus.spin = pass.metalSpin;
        nucleus.nuclearG = pass.nuclearG;
        nucleus.hyperfine = exact::principalTensor({std::abs(pass.metalAX * c.gX) * perGauss,
                                                    std::abs(pass.metalAY * c.gY) * perGauss,
                                                    std::abs(pass.metalAZ * c.gZ) * perGauss});
        system.nuclei.push_back(nucleus);
    }
    return system;
}

double exactLineMI(int lowerLevel, double spin) {
    return std::clamp(static_cast<double>(lowerLevel) - spin, -spin, spin);
}

Completion addExactPass(const BrannockParameters& p, const ComponentParameters& c,
                        const IsotopePass& pass, const LigandPattern& pattern,
                        const GaussianLineAdder& adder, const powder::WalkControl& walk,
                        bool& tooCostly) {
    const exact::SpinSystem system = exactPassSystem(c, pass);
    const exact::SpinHamiltonian h = exact::buildHamiltonian(system, exact::simulatorMagnetons());
    ExactLineAdder lines(c, pass, p.sweep.frequency, pattern, adder);
    const PassTerms& terms = lines.terms();
    if (terms.metalLineCount < 1) {
        return Completion::finished;
    }
    const LineExtent extent = lineExtent(c, terms, pattern);
    const double margin = kTableReach * extent.widest + extent.reach;
    const double low = static_cast<double>(p.sweep.fieldMin) - margin;
    const double high = static_cast<double>(p.sweep.fieldMax) + margin;
    const double frequency = p.sweep.frequency;
    // The multiplet divides each line's weight among the 2I + 1 metal lines.
    const double perLine = transitionWeightPerIntensity();

    // The grid's orientation count only sets the scale of the sum, as with the converged
    // average of the second-order model.
    const double orientations =
        p.phiSteps >= 1 ? static_cast<double>(p.thetaSteps) * p.phiSteps : 0.0;
    exact::PowderOptions options;
    options.narrowestHalfWidth = std::max(extent.narrowest, 0.1);
    options.mostDiagonalisations = exact::diagonalisationsFor(kMostExactWork, h.dimension);
    options.threads = exact::availableThreads();
    const Progress rows = gridRowProgress(walk, p.thetaSteps);
    const exact::PowderSummary summary = exact::averageOverPowder(
        h, exact::powderSymmetry(system), {low, high, frequency}, options,
        [&](std::span<const exact::PowderLine> row) {
            const exact::Direction* oriented = nullptr;
            for (const exact::PowderLine& line : row) {
                if (oriented == nullptr || line.n != *oriented) {
                    lines.orient(squaresOf(line.n));
                    oriented = &line.n;
                }
                lines.add(line.field, line.weight * orientations * perLine, line.lower);
            }
        },
        rows);
    tooCostly = summary.tooCostly;
    return summary.cancelled && !summary.tooCostly ? Completion::cancelled : Completion::finished;
}

}  // namespace epr::hyperfine
