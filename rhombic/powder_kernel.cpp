#include "rhombic/powder_kernel.hpp"

#include <algorithm>
#include <cmath>

#include "powder/powder_engine.hpp"

namespace epr::rhombic {

namespace {

// The last three points of every line are left out.
constexpr int kEndMargin = 3;

// The line one orientation adds, and the part of it that sizes the converged rule.
class RhombicLines {
  public:
    RhombicLines(const PowderParameters& p, const GaussianLineAdder& adder)
        : adder_(adder), fieldMin_(p.sweep.fieldMin), fieldMax_(p.sweep.fieldMax) {
        resonanceOfG1_ = static_cast<double>(kResonanceConstant * p.sweep.frequency);
        gX2_ = static_cast<double>(p.gX) * p.gX;
        gY2_ = static_cast<double>(p.gY) * p.gY;
        gZ2_ = static_cast<double>(p.gZ) * p.gZ;
        gX4_ = gX2_ * gX2_;
        gY4_ = gY2_ * gY2_;
        gZ4_ = gZ2_ * gZ2_;
        widthX_ = static_cast<double>(p.widthX) * p.widthX * gX4_;
        widthY_ = static_cast<double>(p.widthY) * p.widthY * gY4_;
        widthZ_ = static_cast<double>(p.widthZ) * p.widthZ * gZ4_;
    }

    // Adds the orientation's line when its resonance lies inside the sweep (both ends included).
    int operator()(const powder::SquaredCosines& d, double weight) const {
        const Line line = lineAt(d);
        if (!(line.field >= fieldMin_ && line.field <= fieldMax_)) {
            return 0;
        }
        adder_.withHalfWidth(static_cast<float>(line.halfWidth))
            .addLine(line.field, static_cast<float>(weight * line.weight));
        return 1;
    }

    powder::ProbeLines probe(const powder::SquaredCosines& d) const {
        const Line line = lineAt(d);
        powder::ProbeLines lines;
        lines.add(line.field, line.halfWidth);
        return lines;
    }

  private:
    struct Line {
        float field = 0.0f;
        double halfWidth = 0.0;
        double weight = 0.0;
    };

    Line lineAt(const powder::SquaredCosines& d) const {
        const double g2 = gX2_ * d.lx + gZ2_ * d.lz + gY2_ * d.ly;
        Line line;
        // The added 1 gauss^2 keeps every line at least 1 gauss wide.
        line.halfWidth =
            std::sqrt((widthX_ * d.lx + widthZ_ * d.lz + widthY_ * d.ly) / (g2 * g2) + 1.0);
        line.weight =
            ((gX2_ - gX4_ * d.lx / g2) + (gY2_ - gY4_ * d.ly / g2) + (gZ2_ - gZ4_ * d.lz / g2)) /
            std::sqrt(g2);
        line.field = static_cast<float>(resonanceOfG1_ / std::sqrt(g2));
        return line;
    }

    const GaussianLineAdder& adder_;
    float fieldMin_;
    float fieldMax_;
    double resonanceOfG1_ = 0.0;  // 0.714484 frequency, gauss
    double gX2_ = 0.0, gY2_ = 0.0, gZ2_ = 0.0;
    double gX4_ = 0.0, gY4_ = 0.0, gZ4_ = 0.0;
    double widthX_ = 0.0, widthY_ = 0.0, widthZ_ = 0.0;  // W^2 g^4
};

}  // namespace

Completion simulateRhombicPowder(const PowderParameters& p, SpectrumTrace& simulated,
                                 const Progress& progress) {
    const int n = usablePointCount(p.sweep);
    const std::span<float> trace = simulated.first(n);
    std::fill(trace.begin(), trace.end(), 0.0f);
    simulated.amplitude = 0.0f;
    if (!isUsableSweep(p.sweep)) {
        return Completion::finished;
    }
    const GaussianLineAdder adder = powder::gaussianLineAdder(trace, p.sweep, kEndMargin);
    const RhombicLines lines(p, adder);
    // Rows are reported only to a caller that takes their range (the batch's progress bar): a
    // fit passes its own positions (simulations made) through the same reach.
    progress.range(0, p.thetaSteps);
    const powder::WalkControl walk{.progress = progress,
                                   .stopCheck = powder::StopCheck::afterEachAddingOrientation,
                                   .reportRows = static_cast<bool>(progress.setRange)};
    Completion completion = Completion::finished;
    if (p.powderAverage == PowderAverage::converged) {
        const double orientations = p.thetaSteps >= 1 && p.phiSteps >= 1
                                        ? static_cast<double>(p.thetaSteps) * p.phiSteps
                                        : 0.0;
        const auto rule = powder::ProductRule<powder::SquaredCosines>::sized(
            [&](const powder::SquaredCosines& d) { return lines.probe(d); }, orientations,
            p.thetaSteps);
        completion = powder::averageOverOrientations(rule, lines, walk);
    } else {
        completion = powder::averageOverOrientations(powder::OctantGrid{p.thetaSteps, p.phiSteps},
                                                     lines, walk);
    }
    if (completion == Completion::cancelled) {
        std::fill(trace.begin(), trace.end(), 0.0f);
        return Completion::cancelled;
    }
    powder::finishDerivative(trace, DerivativeForm::first);
    simulated.amplitude = normaliseTrace(trace);
    return Completion::finished;
}

}  // namespace epr::rhombic
