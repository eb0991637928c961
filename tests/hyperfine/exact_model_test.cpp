#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "hyperfine/hyperfine_kernel.hpp"
#include "hyperfine/isotope_passes.hpp"
#include "shell/trace_placement.hpp"
#include "tests/support/powder_reference.hpp"

namespace epr::hyperfine {
namespace {

TEST(ExactModelPasses, EachIsotopeTakesItsOwnNuclearG) {
    struct Case {
        float spin;
        int mixture;
        std::vector<double> nuclearG;  // per pass
    };
    const Case cases[] = {
        {1.5f, -1, {1.5878, 1.4824}},  // 65Cu (the user's A-values), 63Cu
        {2.5f, -1, {-0.36568, 0.0}},   // 95Mo, the spin-free rest
        {0.5f, -1, {0.23557, 0.0}},    // 183W
        {1.5f, 0, {0.75}},             // no mixture: the component's own
        {3.5f, -1, {0.75, 0.0}},       // no element: the component's own, a pass of weight 0
    };
    for (const Case& c : cases) {
        ComponentParameters component;
        component.metalSpin = c.spin;
        component.naturalAbundance = c.mixture;
        component.metalNuclearG = 0.75f;
        const IsotopePasses passes = isotopePasses(component);
        ASSERT_EQ(passes.all().size(), c.nuclearG.size()) << c.spin;
        for (std::size_t k = 0; k < c.nuclearG.size(); ++k) {
            EXPECT_NEAR(passes.all()[k].nuclearG, c.nuclearG[k], 1e-6) << c.spin << " pass " << k;
        }
    }
}

std::unique_ptr<BrannockParameters> copper() {
    auto p = std::make_unique<BrannockParameters>();
    p->sweep.fieldMin = 2700.0f;
    p->sweep.fieldMax = 3600.0f;
    p->powderAverage = PowderAverage::converged;
    auto& c = p->components[0];
    c.gZ = 2.2f;
    c.gY = c.gX = 2.05f;
    c.metalSpin = 1.5f;
    c.widthZ = c.widthY = c.widthX = 8.0f;
    return p;
}

// The second-order spectrum with every point at its true field, as the exact model places them.
SpectrumTrace secondOrderAtTrueFields(BrannockParameters p) {
    p.model = BrannockModel::secondOrder;
    const SweepSettings sweep = p.sweep;
    p.sweep = sweepForFields(sweep, TracePlacement::oneStepLow);
    updateSpectrum(p, p.simulatedTrace);
    return p.simulatedTrace;
}

// Where the hyperfine coupling is small against the Zeeman energy the second-order lines are
// exact; the A-strain widths follow each line's mI (a reversed mI would swap the widths of the
// outer lines) and the ligands split every line alike.
TEST(ExactModel, AgreesWithSecondOrderWhereTheCouplingIsSmall) {
    auto p = copper();
    auto& c = p->components[0];
    c.metalAZ = 40.0f;
    c.metalAY = c.metalAX = 10.0f;
    c.asymBZ = 0.15f;
    c.asymBX = c.asymBY = 0.1f;
    c.ligandSpin = 1.0f;
    c.ligandCount = 2;
    c.ligandAZ = c.ligandAY = c.ligandAX = 5.0f;
    const SpectrumTrace reference = secondOrderAtTrueFields(*p);
    p->model = BrannockModel::exact;
    updateSpectrum(*p, p->simulatedTrace);
    EXPECT_LT(testing::deviationOfPeakToPeak(p->simulatedTrace.first(1024), reference.first(1024)),
              5e-3);
}

// Without a nucleus the line lies at 0.714484 nu / g: the exact model's derivative crosses zero
// there on the sweep's own grid, the second-order one a field step lower.
TEST(ExactModel, PutsTheLinesAtTheirTrueFields) {
    auto p = std::make_unique<BrannockParameters>();
    p->powderAverage = PowderAverage::converged;
    const double centre = kResonanceConstant * 9500.0 / 2.0;
    const double step = (p->sweep.fieldMax - p->sweep.fieldMin) / 1023.0;
    const auto zeroCrossing = [&](const SpectrumTrace& t) {
        for (std::size_t i = 0; i + 1 < 1024; ++i) {
            if (t.values[i] > 0.0f && t.values[i + 1] <= 0.0f) {
                const double x =
                    static_cast<double>(i) + t.values[i] / (t.values[i] - t.values[i + 1]);
                return p->sweep.fieldMin + x * step;
            }
        }
        return 0.0;
    };
    p->model = BrannockModel::exact;
    updateSpectrum(*p, p->simulatedTrace);
    EXPECT_NEAR(zeroCrossing(p->simulatedTrace), centre, 0.1 * step);
    p->model = BrannockModel::secondOrder;
    updateSpectrum(*p, p->simulatedTrace);
    EXPECT_NEAR(zeroCrossing(p->simulatedTrace), centre - step, 0.1 * step);
}

}  // namespace
}  // namespace epr::hyperfine
