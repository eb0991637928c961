#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gstrain/strain_kernel.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "integerspin/doublet_simulation.hpp"
#include "rhombic/powder_kernel.hpp"

// The powder programs' spectra, bit for bit, as they were when these files were written: for
// each program several parameter sets, each with both orientation averages. A stored file holds,
// for every trace a case gives, its amplitude and then its values, each as the bits of a
// single-precision float in hexadecimal. A case whose file differs (or is missing) writes what it
// computed into stored_outputs/ in the test's working folder, to compare or to take as the new
// file when a change of the output is meant.

namespace epr {
namespace {

struct Computed {
    std::vector<std::uint32_t> words;

    void add(const SpectrumTrace& trace, int points) {
        words.push_back(std::bit_cast<std::uint32_t>(trace.amplitude));
        for (const float v : trace.first(points)) {
            words.push_back(std::bit_cast<std::uint32_t>(v));
        }
    }
};

struct StoredCase {
    std::string name;
    std::function<Computed(PowderAverage)> compute;
};

Computed pellion(PowderAverage average,
                 const std::function<void(rhombic::PowderParameters&)>& set) {
    auto p = std::make_unique<rhombic::PowderParameters>();
    set(*p);
    p->powderAverage = average;
    rhombic::simulateRhombicPowder(*p, p->simulatedTrace);
    Computed c;
    c.add(p->simulatedTrace, p->sweep.pointCount);
    return c;
}

Computed brannock(PowderAverage average,
                  const std::function<void(hyperfine::BrannockParameters&)>& set) {
    auto p = std::make_unique<hyperfine::BrannockParameters>();
    set(*p);
    p->powderAverage = average;
    hyperfine::updateSpectrum(*p, p->simulatedTrace);
    Computed c;
    c.add(p->simulatedTrace, p->sweep.pointCount);
    return c;
}

Computed marlinth(PowderAverage average,
                  const std::function<void(gstrain::MarlinthParameters&)>& set) {
    auto p = std::make_unique<gstrain::MarlinthParameters>();
    set(*p);
    p->powderAverage = average;
    gstrain::sumStrainComponents(*p, p->simulatedTrace);
    Computed c;
    c.add(p->simulatedTrace, p->sweep.pointCount);
    return c;
}

Computed dunmerrow(PowderAverage average,
                   const std::function<void(integerspin::DoubletParameters&)>& set) {
    auto p = std::make_unique<integerspin::DoubletParameters>();
    set(*p);
    p->powderAverage = average;
    integerspin::simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    Computed c;
    c.add(p->parallelTrace, p->sweep.pointCount);
    c.add(p->normalTrace, p->sweep.pointCount);
    return c;
}

const std::vector<StoredCase>& storedCases() {
    static const std::vector<StoredCase> cases = {
        {"pellion_defaults", [](PowderAverage a) { return pellion(a, [](auto&) {}); }},
        {"pellion_rhombic_fine_grid",
         [](PowderAverage a) {
             return pellion(a, [](rhombic::PowderParameters& p) {
                 p.sweep = {3000.0f, 3800.0f, 9400.0f, 1024};
                 p.gZ = 2.21f;
                 p.gY = 2.06f;
                 p.gX = 1.98f;
                 p.widthZ = 9.0f;
                 p.widthY = 14.0f;
                 p.widthX = 22.0f;
                 p.thetaSteps = 90;
                 p.phiSteps = 25;
             });
         }},
        {"pellion_axial_narrow_lines_600_points",
         [](PowderAverage a) {
             return pellion(a, [](rhombic::PowderParameters& p) {
                 p.sweep.pointCount = 600;
                 p.gX = p.gY = 2.04f;
                 p.gZ = 2.2f;
                 p.widthZ = 2.5f;
                 p.widthY = p.widthX = 4.0f;
                 p.thetaSteps = 200;
                 p.phiSteps = 1;
             });
         }},
        {"brannock_defaults", [](PowderAverage a) { return brannock(a, [](auto&) {}); }},
        {"brannock_copper_ligands_two_components",
         [](PowderAverage a) {
             return brannock(a, [](hyperfine::BrannockParameters& p) {
                 p.thetaSteps = 30;
                 p.phiSteps = 12;
                 auto& c1 = p.components[0];
                 c1.gZ = 2.2f;
                 c1.gY = 2.06f;
                 c1.gX = 2.04f;
                 c1.metalSpin = 1.5f;
                 c1.metalAZ = 180.0f;
                 c1.metalAY = 25.0f;
                 c1.metalAX = 15.0f;
                 c1.asymBZ = 0.05f;
                 c1.asymCZ = 0.01f;
                 c1.ligandSpin = 1.0f;
                 c1.ligandCount = 4;
                 c1.ligandAZ = c1.ligandAY = c1.ligandAX = 14.0f;
                 c1.naturalAbundance = -1;
                 auto& c2 = p.components[1];
                 c2.gZ = 2.25f;
                 c2.gY = c2.gX = 2.06f;
                 c2.widthZ = 20.0f;
                 c2.relativeIntensity = 0.5f;
             });
         }},
        {"brannock_molybdenum_extra_ligand_700_points",
         [](PowderAverage a) {
             return brannock(a, [](hyperfine::BrannockParameters& p) {
                 p.sweep = {3000.0f, 3800.0f, 9500.0f, 700};
                 p.thetaSteps = 40;
                 p.phiSteps = 20;
                 auto& c1 = p.components[0];
                 c1.gZ = 1.95f;
                 c1.gY = 1.97f;
                 c1.gX = 2.0f;
                 c1.widthZ = c1.widthY = c1.widthX = 6.0f;
                 c1.metalSpin = 2.5f;
                 c1.metalAZ = 50.0f;
                 c1.metalAY = 20.0f;
                 c1.metalAX = 30.0f;
                 c1.extraSpin = 0.5f;
                 c1.extraAZ = 8.0f;
                 c1.extraAY = c1.extraAX = 4.0f;
                 c1.naturalAbundance = -1;
             });
         }},
        {"marlinth_defaults", [](PowderAverage a) { return marlinth(a, [](auto&) {}); }},
        {"marlinth_two_skewed_species",
         [](PowderAverage a) {
             return marlinth(a, [](gstrain::MarlinthParameters& p) {
                 p.thetaSteps = 60;
                 p.phiSteps = 40;
                 p.residualWidth = 0.003f;
                 p.species[0].wXY = 0.005f;
                 auto& second = p.species[1];
                 second.gX = 2.0f;
                 second.gY = 2.1f;
                 second.gZ = 2.2f;
                 second.wXX = second.wYY = second.wZZ = 0.012f;
                 second.wXZ = 0.006f;
                 second.wYZ = -0.004f;
                 second.ratio = 0.6f;
                 second.enabled = gstrain::kFlagOn;
             });
         }},
        {"marlinth_three_species_from_150_gauss_800_points",
         [](PowderAverage a) {
             return marlinth(a, [](gstrain::MarlinthParameters& p) {
                 p.sweep = {150.0f, 4400.0f, 9500.0f, 800};
                 p.thetaSteps = 40;
                 p.phiSteps = 30;
                 p.species[0].gZ = 4.3f;
                 p.species[0].wZZ = 0.05f;
                 p.species[2].gX = 5.9f;
                 p.species[2].gY = 5.7f;
                 p.species[2].gZ = 2.0f;
                 p.species[2].wXX = p.species[2].wYY = 0.08f;
                 p.species[2].enabled = gstrain::kFlagOn;
                 p.species[4].ratio = 0.3f;
                 p.species[4].enabled = gstrain::kFlagOn;
             });
         }},
        {"dunmerrow_defaults", [](PowderAverage a) { return dunmerrow(a, [](auto&) {}); }},
        {"dunmerrow_lower_g_coarse_rows",
         [](PowderAverage a) {
             return dunmerrow(a, [](integerspin::DoubletParameters& p) {
                 p.sweep = {200.0f, 3000.0f, 9500.0f, 1024};
                 p.gParallel = 4.5f;
                 p.splittingWidth = 250.0f;
                 p.splittingCentre = 600.0f;
                 p.cosThetaSteps = 300;
             });
         }},
        {"dunmerrow_500_points_at_9300_megahertz",
         [](PowderAverage a) {
             return dunmerrow(a, [](integerspin::DoubletParameters& p) {
                 p.sweep = {0.0f, 2500.0f, 9300.0f, 500};
                 p.splittingWidth = 300.0f;
             });
         }},
    };
    return cases;
}

std::string fileName(const StoredCase& c, PowderAverage average) {
    return c.name + (average == PowderAverage::original ? "_original" : "_converged") + ".txt";
}

std::string text(const std::string& name, const Computed& computed) {
    std::ostringstream out;
    out << "# " << name
        << ": per trace its amplitude, then its values (bits of single-precision floats)\n";
    out << std::hex << std::setfill('0');
    for (const std::uint32_t word : computed.words) {
        out << std::setw(8) << word << '\n';
    }
    return out.str();
}

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The first line where two texts differ, 1-based; 0 when they agree.
int firstDifferentLine(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    std::string l;
    std::string r;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, l));
        const bool moreRight = static_cast<bool>(std::getline(right, r));
        if (!moreLeft && !moreRight) {
            return 0;
        }
        if (moreLeft != moreRight || l != r) {
            return line;
        }
    }
}

class StoredPowderOutputs : public ::testing::TestWithParam<PowderAverage> {};

TEST_P(StoredPowderOutputs, EveryCaseIsBitForBitTheStoredOne) {
    const PowderAverage average = GetParam();
    const std::filesystem::path stored =
        std::filesystem::path(EPR_TEST_DATA_DIR) / "powder_outputs";
    for (const StoredCase& c : storedCases()) {
        const std::string name = fileName(c, average);
        const std::string computed = text(name, c.compute(average));
        const std::string expected = readWhole(stored / name);
        const int line = firstDifferentLine(computed, expected);
        if (line != 0) {
            std::filesystem::create_directories("stored_outputs");
            std::ofstream(std::filesystem::path("stored_outputs") / name, std::ios::binary)
                << computed;
        }
        EXPECT_EQ(line, 0) << name << " differs from the stored file"
                           << (expected.empty() ? " (missing)" : "") << " at line " << line
                           << "; what was computed is in stored_outputs/" << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothAverages, StoredPowderOutputs,
                         ::testing::Values(PowderAverage::original, PowderAverage::converged),
                         [](const ::testing::TestParamInfo<PowderAverage>& averageInfo) {
                             return averageInfo.param == PowderAverage::original ? "original"
                                                                                 : "converged";
                         });

}  // namespace
}  // namespace epr
