// Spin System's kernel: a single isotropic line against the analytic shapes, and a table of
// spin systems against the test-only reference diagonaliser.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "lineshape/shape_functions.hpp"
#include "numerics/exact/spin_system.hpp"
#include "numerics/nuclear_data.hpp"
#include "spinsystem/nuclear_variants.hpp"
#include "spinsystem/spinsystem_kernel.hpp"
#include "tests/spinsystem/reference_diagonaliser.hpp"

namespace epr::spinsystem {
namespace {

using testing::ReferenceLine;
using testing::ReferenceSystem;

double peakToPeak(const std::vector<double>& v) {
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return *high - *low;
}

// The largest difference of the two spectra, each scaled to peak-to-peak 1, as a part of 1.
double shapeDifference(const std::vector<double>& a, const std::vector<double>& b) {
    const double pa = peakToPeak(a);
    const double pb = peakToPeak(b);
    double worst = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(a[i] / pa - b[i] / pb));
    }
    return worst;
}

std::vector<double> spectrumOf(const SpinSystemParameters& p) {
    std::vector<double> spectrum;
    const SpectrumOutcome outcome = computeSpectrum(p, spectrum);
    EXPECT_EQ(outcome.refusal, "");
    return spectrum;
}

// One isotropic S = 1/2 line in the middle of a 200 G sweep.
SpinSystemParameters singleLine() {
    SpinSystemParameters p;
    p.g = {2.0023, 2.0023, 2.0023};
    p.sweep.fieldMin = 3290.0f;
    p.sweep.fieldMax = 3490.0f;
    p.sweep.frequency = 9500.0f;
    p.sweep.pointCount = 2048;
    p.orientation = OrientationChoice::crystal;
    return p;
}

double lineCentre(const SpinSystemParameters& p) {
    return p.sweep.frequency / (p.g[0] * exact::kPhysicalMagnetons.bohr);
}

std::vector<double> sampled(const SpinSystemParameters& p, double (*shape)(double x)) {
    const lineshape::SampleGrid grid = spectrumGrid(p);
    std::vector<double> out(static_cast<std::size_t>(p.sweep.pointCount));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = shape(grid.first + static_cast<double>(i) * grid.step - lineCentre(p));
    }
    return out;
}

// The modulated Lorentzian's first harmonic in closed form (tests/lineshape derives it): with
// u = x / gamma, m = a / gamma, c = u + i and R = sqrt(c - m) sqrt(c + m), S_1 = (2 / m) Im[c / R].
double modulatedLorentzianFirst(double x, double gamma, double a) {
    const double m = a / gamma;
    const std::complex<double> c(x / gamma, 1.0);
    const std::complex<double> r = std::sqrt(c - m) * std::sqrt(c + m);
    return 2.0 / m * (c / r).imag();
}

TEST(SpinSystemLineShapes, SingleIsotropicLineMatchesTheAnalyticShapes) {
    struct Case {
        const char* name;
        ShapeChoice shape;
        double gaussian;
        double lorentzian;
        int harmonic;
        double modulation;
        double (*expected)(double x);
    };
    const Case cases[] = {
        {"Lorentzian first derivative", ShapeChoice::lorentzian, 0.0, 2.0, 1, 0.0,
         [](double x) { return lineshape::lorentzianHarmonic(1, x, 1.0); }},
        {"Lorentzian absorption", ShapeChoice::lorentzian, 0.0, 2.0, 0, 0.0,
         [](double x) { return lineshape::lorentzianHarmonic(0, x, 1.0); }},
        {"Gaussian second derivative", ShapeChoice::gaussian, 3.0, 0.0, 2, 0.0,
         [](double x) {
             return lineshape::gaussianHarmonic(2, x,
                                                3.0 / (2.0 * std::sqrt(2.0 * std::numbers::ln2)));
         }},
        {"Voigt first derivative", ShapeChoice::voigt, 2.0, 1.5, 1, 0.0,
         [](double x) {
             return lineshape::voigtHarmonic(1, x, 2.0 / (2.0 * std::sqrt(2.0 * std::numbers::ln2)),
                                             0.75);
         }},
        {"modulated Lorentzian", ShapeChoice::lorentzian, 0.0, 2.0, 1, 1.6,
         [](double x) { return modulatedLorentzianFirst(x, 1.0, 0.8); }},
    };
    for (const Case& c : cases) {
        SpinSystemParameters p = singleLine();
        p.lineShape = c.shape;
        p.gaussianWidth = c.gaussian;
        p.lorentzianWidth = c.lorentzian;
        p.harmonic = c.harmonic;
        p.modulation = c.modulation;
        EXPECT_LT(shapeDifference(spectrumOf(p), sampled(p, c.expected)), 1e-3) << c.name;
        // The powder average of an isotropic system is the same line.
        p.orientation = OrientationChoice::powder;
        EXPECT_LT(shapeDifference(spectrumOf(p), sampled(p, c.expected)), 1e-3)
            << c.name << " (powder)";
    }
}

TEST(SpinSystemLineShapes, ManyPointsKeepTheShapeAndTheTraceFollows) {
    SpinSystemParameters p = singleLine();
    p.lineShape = ShapeChoice::lorentzian;
    p.lorentzianWidth = 2.0;
    p.sweep.pointCount = 8192;
    const auto expected =
        sampled(p, [](double x) { return lineshape::lorentzianHarmonic(1, x, 1.0); });
    SpectrumTrace trace;
    std::vector<double> spectrum;
    ASSERT_EQ(simulateSpinSystem(p, trace, spectrum), Completion::finished);
    ASSERT_EQ(spectrum.size(), 8192u);
    EXPECT_LT(shapeDifference(spectrum, expected), 1e-3);
    EXPECT_NEAR(peakToPeak(spectrum), 1.0, 1e-12);
    EXPECT_GT(trace.amplitude, 0.0f);
    // The trace shows the whole sweep on its 1024 points: its extremes lie where the spectrum's do.
    const auto at = [](auto first, auto last) {
        return static_cast<double>(std::max_element(first, last) - first) /
               static_cast<double>(last - first - 1);
    };
    EXPECT_NEAR(at(trace.values.begin(), trace.values.end()), at(spectrum.begin(), spectrum.end()),
                2e-3);
}

TEST(SpinSystemRefusals, NoWidthAndUnusableSweepsAreRefusedWithTheirReason) {
    SpinSystemParameters p = singleLine();
    std::vector<double> spectrum;
    EXPECT_NE(computeSpectrum(p, spectrum).refusal.find("no line width"), std::string::npos);
    EXPECT_TRUE(spectrum.empty());
    p.gaussianWidth = 1.0;
    p.lineShape = ShapeChoice::lorentzian;  // the Gaussian width is not used by it
    EXPECT_NE(computeSpectrum(p, spectrum).refusal.find("lorentzianWidth"), std::string::npos);
    p.lineShape = ShapeChoice::gaussian;
    p.sweep.fieldMax = p.sweep.fieldMin;
    EXPECT_NE(computeSpectrum(p, spectrum).refusal, "");
    p = singleLine();
    p.hStrain = {10.0, 10.0, 10.0};  // a residual width alone is a width
    EXPECT_EQ(computeSpectrum(p, spectrum).refusal, "");
    SpectrumTrace trace;
    p.hStrain = {};
    simulateSpinSystem(p, trace, spectrum);
    EXPECT_EQ(trace.amplitude, 0.0f);
}

int isotopeValue(std::string_view name) {
    for (const ParameterChoice& choice : isotopeChoices()) {
        if (choice.name == name) {
            return static_cast<int>(choice.value);
        }
    }
    return -1;
}

TEST(SpinSystemNuclei, EquivalentNucleiGoByTheirTotalSpin) {
    // Two spins 1/2: J = 1 once, J = 0 once; three spins 1: 7 states of J = 3 ... 0 (1, 2, 3, 1).
    const auto two = totalSpinMultiplicities(0.5, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].spin, 1.0);
    EXPECT_EQ(two[0].multiplicity, 1);
    EXPECT_EQ(two[1].multiplicity, 1);
    const auto three = totalSpinMultiplicities(1.0, 3);
    ASSERT_EQ(three.size(), 4u);
    const int expected[] = {1, 2, 3, 1};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(three[k].spin, 3.0 - static_cast<double>(k));
        EXPECT_EQ(three[k].multiplicity, expected[k]);
    }
    // A natural element: its isotopologues' abundances add up to 1, so the nuclear states of
    // all its systems, each counted by its weight, are the (2I + 1)^2 = 16 of two copper nuclei.
    SpinSystemParameters p;
    p.nuclei[0].count = 2;
    p.nuclei[0].isotope = isotopeValue("Cu");
    ASSERT_GE(p.nuclei[0].isotope, kFirstElementChoice);
    double states = 0.0;
    for (const WeightedSystem& w : systemVariants(p).systems) {
        states += w.weight * exact::hilbertDimension(w.system) / 2.0;
    }
    EXPECT_NEAR(states, 16.0, 1e-9);
}

// The reference's lines as Gaussians on the record's sweep.
std::vector<double> referenceFor(const SpinSystemParameters& p, const ReferenceSystem& s,
                                 double scanStep) {
    const Eigen::Vector3d n{
        std::sin(p.theta * std::numbers::pi / 180) * std::cos(p.phi * std::numbers::pi / 180),
        std::sin(p.theta * std::numbers::pi / 180) * std::sin(p.phi * std::numbers::pi / 180),
        std::cos(p.theta * std::numbers::pi / 180)};
    const lineshape::SampleGrid grid = spectrumGrid(p);
    const double last = grid.first + grid.step * (p.sweep.pointCount - 1);
    const double margin = 4.0 * p.gaussianWidth;
    const std::vector<ReferenceLine> lines =
        p.sweepKind == SweepChoice::field
            ? testing::referenceFieldLines(s, n, p.sweep.frequency, grid.first - margin,
                                           last + margin, scanStep)
            : testing::referenceFrequencyLines(s, n, p.field, grid.first - margin, last + margin);
    return testing::referenceSpectrum(lines, grid.first, last, p.sweep.pointCount, p.gaussianWidth,
                                      p.harmonic);
}

testing::ReferenceNucleus referenceNucleus(const SpinSystemParameters& p, std::size_t slot) {
    const NucleusSettings& s = p.nuclei[slot];
    const auto data =
        *numerics::nuclearData(isotopeChoices()[static_cast<std::size_t>(s.isotope)].name);
    testing::ReferenceNucleus n;
    n.spin = data.spin;
    n.nuclearG = data.nuclearG;
    const double r = std::numbers::pi / 180.0;
    n.a = exact::principalTensor(s.a, {s.aEuler[0] * r, s.aEuler[1] * r, s.aEuler[2] * r});
    return n;
}

struct ReferenceCase {
    const char* name;
    SpinSystemParameters p;
};

std::vector<ReferenceCase> referenceCases() {
    std::vector<ReferenceCase> cases;
    SpinSystemParameters nitroxide;
    nitroxide.g = {2.0088, 2.0061, 2.0027};
    nitroxide.nuclei[0] = {isotopeValue("14N"), 1, {17.0, 17.0, 95.0}, {}, 0.0};
    nitroxide.gaussianWidth = 1.5;
    nitroxide.orientation = OrientationChoice::crystal;
    nitroxide.theta = 35.0;
    nitroxide.phi = 20.0;
    nitroxide.sweep = {3320.0f, 3440.0f, 9500.0f, 1024, SweepKind::field};
    cases.push_back({"nitroxide X-band", nitroxide});
    SpinSystemParameters wBand = nitroxide;
    wBand.sweep = {33300.0f, 33600.0f, 94000.0f, 1024, SweepKind::field};
    cases.push_back({"nitroxide W-band", wBand});

    SpinSystemParameters triplet;
    triplet.electronSpin = 1.0;
    triplet.d = 900.0;
    triplet.e = 90.0;
    triplet.gaussianWidth = 15.0;
    triplet.orientation = OrientationChoice::crystal;
    triplet.theta = 40.0;
    triplet.phi = 30.0;
    triplet.temperature = 5.0;
    triplet.sweep = {1000.0f, 5000.0f, 9500.0f, 2048, SweepKind::field};
    cases.push_back({"triplet with the half-field line at 5 K", triplet});

    SpinSystemParameters manganese;
    manganese.electronSpin = 2.5;
    manganese.g = {2.0, 2.0, 2.0};
    manganese.d = 300.0;
    manganese.e = 30.0;
    manganese.nuclei[0] = {isotopeValue("55Mn"), 1, {250.0, 250.0, 250.0}, {}, 0.0};
    manganese.gaussianWidth = 6.0;
    manganese.orientation = OrientationChoice::crystal;
    manganese.theta = 25.0;
    manganese.phi = 10.0;
    manganese.sweep = {2600.0f, 4200.0f, 9500.0f, 2048, SweepKind::field};
    cases.push_back({"Mn(II) S = 5/2, I = 5/2, small D", manganese});

    SpinSystemParameters copper;
    copper.g = {2.05, 2.06, 2.25};
    copper.nuclei[0] = {isotopeValue("63Cu"), 1, {60.0, 70.0, 550.0}, {0.0, 20.0, 0.0}, 0.0};
    copper.gaussianWidth = 8.0;
    copper.orientation = OrientationChoice::crystal;
    copper.theta = 35.0;
    copper.phi = 15.0;
    copper.sweep = {2700.0f, 3500.0f, 9500.0f, 1024, SweepKind::field};
    cases.push_back({"rhombic Cu with a tilted A frame", copper});

    SpinSystemParameters frequency;
    frequency.nuclei[0] = {isotopeValue("1H"), 1, {40.0, 40.0, 80.0}, {}, 0.0};
    frequency.gaussianWidth = 3.0;
    frequency.sweepKind = SweepChoice::frequency;
    frequency.field = 3390.0;
    frequency.frequencyMin = 9400.0;
    frequency.frequencyMax = 9600.0;
    frequency.orientation = OrientationChoice::crystal;
    frequency.theta = 50.0;
    cases.push_back({"frequency sweep, S = 1/2, I = 1/2", frequency});
    return cases;
}

TEST(SpinSystemReferences, CrystalSpectraMatchTheDenseDiagonaliser) {
#if defined(__SANITIZE_ADDRESS__)
    // The dense reference scans are minutes in the unoptimised sanitizer build: there the first
    // case stands for the others, which the normal build checks.
    const std::vector<ReferenceCase> all = referenceCases();
    const std::vector<ReferenceCase> cases(all.begin(), all.begin() + 1);
#else
    const std::vector<ReferenceCase> cases = referenceCases();
#endif
    for (const ReferenceCase& c : cases) {
        ReferenceSystem s;
        s.spin = c.p.electronSpin;
        s.g = electronSystem(c.p).g;
        s.d = electronSystem(c.p).zeroField;
        s.temperature = c.p.temperature;
        for (std::size_t k = 0; k < c.p.nuclei.size(); ++k) {
            if (c.p.nuclei[k].isotope != 0) {
                s.nuclei.push_back(referenceNucleus(c.p, k));
            }
        }
        const double scanStep = 0.02 * c.p.gaussianWidth;
        const std::vector<double> expected = referenceFor(c.p, s, scanStep);
        EXPECT_LT(shapeDifference(spectrumOf(c.p), expected), 5e-3) << c.name;
        SpinSystemParameters parallel = c.p;
        parallel.mode = ModeChoice::parallel;
        s.parallel = true;
        if (c.p.electronSpin > 0.5) {
            EXPECT_LT(shapeDifference(spectrumOf(parallel), referenceFor(parallel, s, scanStep)),
                      5e-3)
                << c.name << " (parallel)";
        }
    }
}

}  // namespace
}  // namespace epr::spinsystem
