#include "rhombogram/converged_doublet.hpp"

#include <algorithm>
#include <cmath>

namespace epr::rhombogram {

namespace {

// One doublet's line at an orientation: its axes as the grid pairs them do not matter to a
// rule over the whole octant, so x, y and z take the three g-values as they come.
class DoubletLines {
  public:
    DoubletLines(const QuellaryState& settings, std::array<float, 3> g, std::array<float, 3> widths,
                 float residualWidth)
        : resonanceOfG1_(static_cast<double>(kResonanceConstant * settings.sweep.frequency)),
          fieldMin_(settings.sweep.fieldMin),
          fieldMax_(settings.sweep.fieldMax),
          residual2_(static_cast<double>(residualWidth) * residualWidth) {
        for (std::size_t i = 0; i < 3; ++i) {
            g2_[i] = static_cast<double>(g[i]) * g[i];
            g4_[i] = g2_[i] * g2_[i];
            width_[i] = static_cast<double>(widths[i]) * widths[i] * g4_[i];
        }
    }

    struct Line {
        double field = 0.0;
        double intensity = 0.0;
        double width = 0.0;
    };

    // g-values in the order z, y, x, as the rows hold them; lz, ly, lx their squared cosines.
    Line at(const powder::SquaredCosines& d) const {
        const std::array<double, 3> l = {d.lz, d.ly, d.lx};
        double g2 = 0.0;
        double broadening = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            g2 += g2_[i] * l[i];
            broadening += width_[i] * l[i];
        }
        double transition = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            transition += g2_[i] - g4_[i] * l[i] / g2;
        }
        const double gEff = std::sqrt(g2);
        return {resonanceOfG1_ / gEff, transition / gEff,
                std::sqrt(broadening / (g2 * g2) + residual2_)};
    }

    bool inSweep(double field) const {
        const auto f = static_cast<float>(field);
        return f >= fieldMin_ && f <= fieldMax_;
    }

    // A line outside the sweep adds nothing wherever it lies: it is probed at the sweep's end,
    // so that only its movement inside the sweep sizes the rule.
    powder::ProbeLines probe(const powder::SquaredCosines& d) const {
        const Line line = at(d);
        powder::ProbeLines lines;
        lines.add(
            std::clamp(line.field, static_cast<double>(fieldMin_), static_cast<double>(fieldMax_)),
            line.width);
        return lines;
    }

  private:
    double resonanceOfG1_;
    float fieldMin_;
    float fieldMax_;
    double residual2_;
    std::array<double, 3> g2_{};
    std::array<double, 3> g4_{};
    std::array<double, 3> width_{};  // W^2 g^4 of each axis
};

}  // namespace

void convergedDoubletSpectrum(const QuellaryState& settings, std::array<float, 3> g,
                              std::array<float, 3> widths, float residualWidth,
                              std::span<float> trace, const powder::RuleLimits& limits) {
    std::fill(trace.begin(), trace.end(), 0.0f);
    const TableLineGrid grid = tableLineGrid(settings.sweep, trace.size());
    if (!grid.usable || settings.stepZ < 1 || settings.stepXY < 1) {
        return;
    }
    const DoubletLines lines(settings, g, widths, residualWidth);
    const double scale = static_cast<double>(settings.stepZ) * settings.stepXY;
    const auto rule = powder::ProductRule<powder::SquaredCosines>::sized(
        [&](const powder::SquaredCosines& d) { return lines.probe(d); }, scale, settings.stepZ,
        limits);
    rule.walk(
        [&](const powder::SquaredCosines& d, double weight) {
            const DoubletLines::Line line = lines.at(d);
            if (lines.inSweep(line.field)) {
                accumulateTableLine(settings.lineTable, trace,
                                    placeTableLine(grid, static_cast<float>(line.field),
                                                   static_cast<float>(weight * line.intensity),
                                                   static_cast<float>(line.width)));
            }
            return true;
        },
        [](int) { return true; });
    differentiateTrace(trace, DerivativeForm::first);
}

}  // namespace epr::rhombogram
