#include "spinsystem/spinsystem_kernel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>

#include <Eigen/Eigenvalues>

#include "lineshape/broadening.hpp"
#include "lineshape/line_adding.hpp"
#include "lineshape/line_profile.hpp"
#include "lineshape/modulation.hpp"
#include "numerics/exact/exact_powder.hpp"
#include "numerics/exact/resonances.hpp"
#include "numerics/exact/spin_hamiltonian.hpp"
#include "numerics/resampling.hpp"
#include "powder/orientation_quadrature.hpp"
#include "spinsystem/nuclear_variants.hpp"

namespace epr::spinsystem {

namespace {

using lineshape::LineProfile;
using lineshape::LineShape;
using lineshape::SampleGrid;
using lineshape::ShapeKind;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Lines this few are added one by one (exact); more are shared between the points of a grid
// fine enough that the sharing moves nothing of note, then broadened as one spectrum.
constexpr std::size_t kFewLines = 256;
// The most lines one spectrum collects (a few hundred megabytes); more are refused.
constexpr std::size_t kMostLines = std::size_t{1} << 22;
// The fine grid's step is at most this part of the narrowest line's full width.
constexpr double kFineStepsPerWidth = 24.0;
constexpr int kMostOversampling = 32;
// Residual widths that differ by less than this ratio share one profile.
constexpr double kStrainWidthRatio = 1.0005;
// The fewest and most nodes along each angle of a frequency sweep's powder average.
constexpr int kFewestFrequencyNodes = 8;
constexpr int kMostFrequencyNodes = 512;
constexpr int kMostFrequencyOrientations = 65536;

exact::Direction directionAt(double thetaDegrees, double phiDegrees) {
    const double t = thetaDegrees * kRadiansPerDegree;
    const double f = phiDegrees * kRadiansPerDegree;
    return {std::sin(t) * std::cos(f), std::sin(t) * std::sin(f), std::cos(t)};
}

bool fieldSweep(const SpinSystemParameters& p) {
    return p.sweepKind == SweepChoice::field;
}

double sweepLow(const SpinSystemParameters& p) {
    return fieldSweep(p) ? static_cast<double>(p.sweep.fieldMin) : p.frequencyMin;
}
double sweepHigh(const SpinSystemParameters& p) {
    return fieldSweep(p) ? static_cast<double>(p.sweep.fieldMax) : p.frequencyMax;
}

// The residual width along n in MHz (full width), from its values along g's axes.
class StrainWidth {
  public:
    explicit StrainWidth(const SpinSystemParameters& p)
        : axes_(exact::rotationMatrix({p.gEuler[0] * kRadiansPerDegree,
                                       p.gEuler[1] * kRadiansPerDegree,
                                       p.gEuler[2] * kRadiansPerDegree})),
          g_(electronSystem(p).g),
          widths_(p.hStrain),
          field_(fieldSweep(p)),
          any_(std::any_of(p.hStrain.begin(), p.hStrain.end(), [](double w) { return w > 0.0; })) {}

    bool any() const { return any_; }
    // The width in the sweep's unit: MHz, or gauss through the first-order |g n| mu_B.
    double at(const exact::Direction& n) const {
        if (!any_) {
            return 0.0;
        }
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double c = axes_.col(i).dot(n);
            sum +=
                c * c * widths_[static_cast<std::size_t>(i)] * widths_[static_cast<std::size_t>(i)];
        }
        const double mhz = std::sqrt(sum);
        return field_ ? mhz / ((g_ * n).norm() * exact::kPhysicalMagnetons.bohr) : mhz;
    }
    double widest(double gSmallest) const {
        const double most = *std::max_element(widths_.begin(), widths_.end());
        return field_ ? most / (gSmallest * exact::kPhysicalMagnetons.bohr) : most;
    }

  private:
    Eigen::Matrix3d axes_;
    exact::Tensor g_;
    std::array<double, 3> widths_;
    bool field_;
    bool any_;
};

exact::ResonanceOptions resonanceOptions(const SpinSystemParameters& p) {
    exact::ResonanceOptions o;
    o.detection =
        p.mode == ModeChoice::parallel ? exact::Detection::parallel : exact::Detection::normal;
    o.temperature = p.temperature;
    return o;
}

// A full width beyond which the wings of lines outside the sweep no longer reach into it.
double lineMargin(const LineShape& shape, double strain) {
    const double gaussian = std::hypot(shape.gaussianWidth, strain);
    return std::max(3.0 * gaussian, 20.0 * shape.lorentzianWidth);
}

double smallestG(const SpinSystemParameters& p) {
    return std::max(1e-3, std::min({std::abs(p.g[0]), std::abs(p.g[1]), std::abs(p.g[2])}));
}

// A rough reach of the lines' anisotropy in MHz, for the node counts of a frequency sweep's
// powder average: g's spread at the field, each nucleus's hyperfine spread over its spins and
// the zero-field splitting over the electron's levels.
double anisotropySpread(const SpinSystemParameters& p, const exact::SpinSystem& system) {
    const auto [gLow, gHigh] = std::minmax({p.g[0], p.g[1], p.g[2]});
    double spread = (gHigh - gLow) * p.field * exact::kPhysicalMagnetons.bohr;
    for (const exact::Nucleus& n : system.nuclei) {
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> a(n.hyperfine);
        spread += 2.0 * n.spin * (a.eigenvalues().maxCoeff() - a.eigenvalues().minCoeff());
    }
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> d(system.zeroField);
    spread += 2.0 * system.electronSpin * (d.eigenvalues().maxCoeff() - d.eigenvalues().minCoeff());
    return spread;
}

// The resonances of one system, handed to `add` with its weight.
class LineCollector {
  public:
    LineCollector(const SpinSystemParameters& p, const LineShape& shape,
                  std::vector<SpectrumLine>& lines)
        : p_(p), strain_(p), lines_(lines) {
        const double strainMargin = strain_.widest(smallestG(p));
        margin_ = lineMargin(shape, strainMargin);
        narrowest_ = std::max({shape.gaussianWidth, shape.lorentzianWidth, 1e-6});
        if (strain_.any()) {
            narrowest_ = std::max(narrowest_, strainMargin * 0.1);
        }
    }

    double margin() const { return margin_; }
    bool overflow() const { return overflow_; }

    Completion collect(const WeightedSystem& variant, const Progress& progress,
                       SpectrumOutcome& outcome) {
        const exact::SpinHamiltonian h = exact::buildHamiltonian(variant.system);
        const exact::ResonanceOptions options = resonanceOptions(p_);
        const double low = sweepLow(p_) - margin_;
        const double high = sweepHigh(p_) + margin_;
        // A frequency sweep's transition moments cost dimension^2 for each of up to
        // dimension^2 / 2 pairs.
        const double dimension = h.dimension;
        if (!fieldSweep(p_) && dimension * dimension * dimension * dimension > kMostExactWork) {
            outcome.refusal =
                "a frequency sweep of this system needs more work than the limit "
                "allows";
            return Completion::finished;
        }
        if (p_.orientation == OrientationChoice::crystal) {
            exact::ResonanceFinder finder(h);
            const exact::Direction n = directionAt(p_.theta, p_.phi);
            std::vector<exact::Resonance> found;
            if (fieldSweep(p_)) {
                finder.fieldResonances(n, p_.sweep.frequency, std::max(0.0, low), high, options,
                                       found);
            } else {
                finder.frequencyResonances(n, p_.field, std::max(0.0, low), high, options, found);
            }
            outcome.diagonalisations += finder.diagonalisations();
            for (const exact::Resonance& r : found) {
                add(r.position, r.intensity() * variant.weight, n, r.lower, r.upper);
            }
            return progress.stopRequested() ? Completion::cancelled : Completion::finished;
        }
        if (fieldSweep(p_)) {
            exact::PowderOptions powder;
            powder.resonance = options;
            // The engine's narrowest half width sizes its quadrature.
            powder.narrowestHalfWidth = 0.5 * narrowest_;
            powder.margin = 0.0;
            powder.mostDiagonalisations = exact::diagonalisationsFor(kMostExactWork, h.dimension);
            const exact::PowderSummary summary = exact::averageOverPowder(
                h, exact::powderSymmetry(variant.system),
                {std::max(0.0, low), high, static_cast<double>(p_.sweep.frequency)}, powder,
                [&](std::span<const exact::PowderLine> row) {
                    for (const exact::PowderLine& line : row) {
                        add(line.field, line.weight * variant.weight, line.n, line.lower,
                            line.upper);
                    }
                },
                progress);
            outcome.diagonalisations += summary.diagonalisations;
            if (summary.tooCostly) {
                outcome.refusal =
                    "the powder average of this system and sweep needs more work "
                    "than the limit allows";
                return Completion::finished;
            }
            return summary.cancelled ? Completion::cancelled : Completion::finished;
        }
        return frequencyPowder(variant, h, options, std::max(0.0, low), high, progress, outcome);
    }

  private:
    void add(double position, double weight, const exact::Direction& n, int lower, int upper) {
        if (!std::isfinite(position) || !(weight > 0.0) || !std::isfinite(weight)) {
            return;
        }
        if (lines_.size() >= kMostLines) {
            overflow_ = true;
            return;
        }
        lines_.push_back({position, weight, strain_.at(n), lower, upper});
    }

    // A frequency sweep's powder average: Gauss-Legendre nodes in cos(theta) over the upper
    // hemisphere (n and -n give the same resonances), midpoints in phi over what the symmetry
    // leaves distinct.
    Completion frequencyPowder(const WeightedSystem& variant, const exact::SpinHamiltonian& h,
                               const exact::ResonanceOptions& options, double low, double high,
                               const Progress& progress, SpectrumOutcome& outcome) {
        const exact::PowderSymmetry symmetry = exact::powderSymmetry(variant.system);
        const double spread = anisotropySpread(p_, variant.system);
        int nodes = std::clamp(
            static_cast<int>(std::ceil(4.0 * spread / narrowest_)) + kFewestFrequencyNodes,
            kFewestFrequencyNodes, kMostFrequencyNodes);
        int phiNodes = symmetry == exact::PowderSymmetry::axial ? 1 : nodes;
        if (symmetry == exact::PowderSymmetry::hemisphere) {
            phiNodes = std::min(kMostFrequencyNodes, 4 * nodes);
        }
        while (static_cast<long>(nodes) * phiNodes > kMostFrequencyOrientations) {
            nodes = std::max(kFewestFrequencyNodes, nodes * 3 / 4);
            phiNodes = std::max(1, phiNodes * 3 / 4);
        }
        const double phiRange = symmetry == exact::PowderSymmetry::hemisphere
                                    ? 2.0 * std::numbers::pi
                                    : std::numbers::pi / 2.0;
        const double dimension = h.dimension;
        if (static_cast<double>(nodes) * phiNodes * dimension * dimension * dimension >
            kMostExactWork) {
            outcome.refusal =
                "the powder average of this system and sweep needs more work "
                "than the limit allows";
            return Completion::finished;
        }
        const powder::QuadratureNodes cosTheta = powder::evenGaussLegendre(nodes);
        const powder::QuadratureNodes phi = powder::midpointNodes(phiNodes, phiRange);
        exact::ResonanceFinder finder(h);
        std::vector<exact::Resonance> found;
        progress.range(1, cosTheta.count);
        for (int i = 0; i < cosTheta.count; ++i) {
            const double c = cosTheta.position[static_cast<std::size_t>(i)];
            const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
            for (int j = 0; j < phi.count; ++j) {
                const double f = phi.position[static_cast<std::size_t>(j)];
                const exact::Direction n{s * std::cos(f), s * std::sin(f), c};
                const double w = cosTheta.weight[static_cast<std::size_t>(i)] *
                                 phi.weight[static_cast<std::size_t>(j)] * variant.weight;
                found.clear();
                finder.frequencyResonances(n, p_.field, low, high, options, found);
                for (const exact::Resonance& r : found) {
                    add(r.position, r.intensity() * w, n, r.lower, r.upper);
                }
            }
            progress.report(0, i + 1);
            if (progress.stopRequested()) {
                outcome.diagonalisations += finder.diagonalisations();
                return Completion::cancelled;
            }
        }
        outcome.diagonalisations += finder.diagonalisations();
        return Completion::finished;
    }

    const SpinSystemParameters& p_;
    StrainWidth strain_;
    std::vector<SpectrumLine>& lines_;
    double margin_ = 0.0;
    double narrowest_ = 1.0;
    bool overflow_ = false;
};

// The shape of a line with residual width `strain` (full width) added to the Gaussian part.
LineShape lineShapeWith(const LineShape& shape, double strain) {
    LineShape s = shape;
    s.gaussianWidth = std::hypot(shape.gaussianWidth, strain);
    if (s.gaussianWidth > 0.0 && s.lorentzianWidth > 0.0) {
        s.kind = ShapeKind::voigt;
    } else if (s.gaussianWidth > 0.0) {
        s.kind = ShapeKind::gaussian;
    } else {
        s.kind = ShapeKind::lorentzian;
    }
    return s;
}

// Adds sticks of one profile into `trace` on `grid`: one by one where they are few, else shared
// out on a grid fine enough for the profile's width and broadened as one spectrum.
void addSticks(std::span<const lineshape::Stick> sticks, const LineProfile& profile,
               const SampleGrid& grid, std::span<double> trace) {
    if (sticks.size() <= kFewLines) {
        for (const lineshape::Stick& stick : sticks) {
            lineshape::addLine(trace, grid, profile,
                               {stick.position, stick.area * profile.peakAbsorption()});
        }
        return;
    }
    const double width = std::max(1e-300, profile.fullWidth());
    int factor = std::clamp(static_cast<int>(std::ceil(kFineStepsPerWidth * grid.step / width)), 1,
                            kMostOversampling);
    while (factor > 1 &&
           (trace.size() - 1) * static_cast<std::size_t>(factor) + 1 > lineshape::kLongestTrace) {
        --factor;
    }
    const SampleGrid fine{grid.first, grid.step / factor};
    std::vector<double> binned((trace.size() - 1) * static_cast<std::size_t>(factor) + 1, 0.0);
    lineshape::binSticks(sticks, fine, binned);
    std::vector<double> broadened(binned.size(), 0.0);
    lineshape::broadenSticks(binned, fine, profile, broadened);
    for (std::size_t i = 0; i < trace.size(); ++i) {
        trace[i] += broadened[i * static_cast<std::size_t>(factor)];
    }
}

// Adds every line into `trace` on `grid`, harmonic `harmonic`: lines of their own residual
// widths in groups of one profile each (widths within kStrainWidthRatio of each other).
void broadenLines(std::span<const SpectrumLine> lines, const LineShape& shape, int harmonic,
                  const SampleGrid& grid, std::span<double> trace) {
    std::map<long, std::vector<lineshape::Stick>> groups;
    for (const SpectrumLine& line : lines) {
        long key = 0;
        if (line.strainWidth > 0.0) {
            const double gaussian = std::hypot(shape.gaussianWidth, line.strainWidth);
            key = std::lround(std::log(gaussian) / std::log(kStrainWidthRatio));
            key = key == 0 ? 1 : key;  // 0 stands for the shape's own widths
        }
        groups[key].push_back({line.position, line.weight});
    }
    for (const auto& [key, sticks] : groups) {
        LineShape own = shape;
        if (key != 0) {
            own.gaussianWidth = std::pow(kStrainWidthRatio, static_cast<double>(key));
        }
        const std::optional<LineProfile> profile =
            lineshape::lineProfile(lineShapeWith(own, 0.0), harmonic);
        if (profile) {
            addSticks(sticks, *profile, grid, trace);
        }
    }
}

}  // namespace

lineshape::SampleGrid spectrumGrid(const SpinSystemParameters& p) {
    const int n = spectrumPoints(p);
    const double low = sweepLow(p);
    return {low, n > 1 ? (sweepHigh(p) - low) / (n - 1) : 1.0};
}

int spectrumPoints(const SpinSystemParameters& p) {
    return p.sweep.pointCount;
}

LineShape recordShape(const SpinSystemParameters& p) {
    LineShape shape;
    const bool gaussian = p.lineShape != ShapeChoice::lorentzian;
    const bool lorentzian = p.lineShape != ShapeChoice::gaussian;
    shape.gaussianWidth = gaussian ? std::max(0.0, p.gaussianWidth) : 0.0;
    shape.lorentzianWidth = lorentzian ? std::max(0.0, p.lorentzianWidth) : 0.0;
    return lineShapeWith(shape, 0.0);
}

std::string spinSystemRefusal(const SpinSystemParameters& p) {
    const int n = spectrumPoints(p);
    if (n < kFewestPoints || n > kMostPoints) {
        return "the spectrum takes " + std::to_string(kFewestPoints) + " ... " +
               std::to_string(kMostPoints) + " points";
    }
    const double low = sweepLow(p);
    const double high = sweepHigh(p);
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) {
        return fieldSweep(p) ? "the sweep's high field is not above its low field"
                             : "the sweep's high frequency is not above its low frequency";
    }
    if (fieldSweep(p) ? !(p.sweep.frequency > 0.0f) : !(p.field > 0.0)) {
        return fieldSweep(p) ? "the microwave frequency is not above 0"
                             : "the field of a frequency sweep is not above 0";
    }
    const LineShape shape = recordShape(p);
    const bool strained =
        std::any_of(p.hStrain.begin(), p.hStrain.end(), [](double w) { return w > 0.0; });
    if (shape.gaussianWidth <= 0.0 && shape.lorentzianWidth <= 0.0 && !strained) {
        switch (p.lineShape) {
            case ShapeChoice::gaussian:
                return "no line width: a Gaussian shape needs gaussianWidth or hStrain above 0";
            case ShapeChoice::lorentzian:
                return "no line width: a Lorentzian shape needs lorentzianWidth or hStrain above 0";
            default:
                return "no line width: a Voigt shape needs gaussianWidth, lorentzianWidth or "
                       "hStrain above 0";
        }
    }
    const double sweep = high - low;
    if (!(p.modulation >= 0.0) || p.modulation > lineshape::kLargestModulationPerSweep * sweep) {
        return "the modulation is beyond what the sweep can hold";
    }
    return {};
}

SpectrumOutcome computeSpectrum(const SpinSystemParameters& p, std::vector<double>& spectrum,
                                const Progress& progress) {
    SpectrumOutcome outcome;
    spectrum.clear();
    outcome.refusal = spinSystemRefusal(p);
    if (!outcome.refusal.empty()) {
        return outcome;
    }
    const SystemVariants variants = systemVariants(p);
    if (!variants.refusal.empty()) {
        outcome.refusal = variants.refusal;
        return outcome;
    }
    const LineShape shape = recordShape(p);
    std::vector<SpectrumLine> lines;
    LineCollector collector(p, shape, lines);
    for (const WeightedSystem& variant : variants.systems) {
        if (collector.collect(variant, progress, outcome) == Completion::cancelled) {
            outcome.completion = Completion::cancelled;
            return outcome;
        }
        if (collector.overflow()) {
            outcome.refusal = "the system gives more lines than one spectrum holds";
        }
        if (!outcome.refusal.empty()) {
            return outcome;
        }
    }
    outcome.lines = lines.size();
    // The lines are broadened on the sweep's grid extended by the margin their wings reach.
    const SampleGrid grid = spectrumGrid(p);
    const int n = spectrumPoints(p);
    const auto extra = static_cast<std::size_t>(
        std::min(std::ceil(collector.margin() / grid.step), static_cast<double>(4 * n)));
    const SampleGrid extended{grid.first - static_cast<double>(extra) * grid.step, grid.step};
    std::vector<double> wide(static_cast<std::size_t>(n) + 2 * extra, 0.0);
    const bool modulated = p.modulation > 0.0;
    broadenLines(lines, shape, modulated ? 0 : p.harmonic, extended, wide);
    if (modulated) {
        lineshape::modulatedHarmonic(wide, extended, p.harmonic, p.modulation, wide);
    }
    spectrum.assign(wide.begin() + static_cast<std::ptrdiff_t>(extra),
                    wide.begin() + static_cast<std::ptrdiff_t>(extra) + n);
    if (!std::all_of(spectrum.begin(), spectrum.end(), [](double v) { return std::isfinite(v); })) {
        spectrum.assign(static_cast<std::size_t>(n), 0.0);
    }
    return outcome;
}

Completion simulateSpinSystem(const SpinSystemParameters& p, SpectrumTrace& trace,
                              std::vector<double>& spectrum, const Progress& progress) {
    const SpectrumOutcome outcome = computeSpectrum(p, spectrum, progress);
    trace.values.fill(0.0f);
    trace.amplitude = 0.0f;
    if (outcome.completion == Completion::cancelled) {
        spectrum.clear();
        return Completion::cancelled;
    }
    if (!outcome.refusal.empty() || spectrum.empty()) {
        spectrum.clear();
        return Completion::finished;
    }
    const auto [low, high] = std::minmax_element(spectrum.begin(), spectrum.end());
    const double range = *high - *low;
    if (!(range > 0.0) || !std::isfinite(range) ||
        range > static_cast<double>(std::numeric_limits<float>::max())) {
        return Completion::finished;
    }
    for (double& v : spectrum) {
        v /= range;
    }
    const int n = static_cast<int>(spectrum.size());
    if (n <= kTraceCapacity) {
        for (int i = 0; i < n; ++i) {
            trace.values[static_cast<std::size_t>(i)] =
                static_cast<float>(spectrum[static_cast<std::size_t>(i)]);
        }
    } else {
        std::vector<double> shown = spectrum;
        std::vector<double> scratch(spectrum.size());
        numerics::resampleToCount(shown, n, kTraceCapacity, scratch);
        for (int i = 0; i < kTraceCapacity; ++i) {
            trace.values[static_cast<std::size_t>(i)] =
                static_cast<float>(shown[static_cast<std::size_t>(i)]);
        }
    }
    trace.amplitude = static_cast<float>(range);
    return Completion::finished;
}

}  // namespace epr::spinsystem
