#include "hyperfine/isotope_passes.hpp"

#include <string_view>

#include "numerics/nuclear_data.hpp"

namespace epr::hyperfine {

namespace {

void raiseMetalAZ(IsotopePass& pass) {
    // Written so that a NaN is raised as well.
    if (!(pass.metalAZ >= kMinimumMetalAZ)) {
        pass.metalAZ = kMinimumMetalAZ;
    }
}

double nuclearGOf(std::string_view isotope) {
    return numerics::nuclearData(isotope).value().nuclearG;
}

}  // namespace

IsotopePasses isotopePasses(const ComponentParameters& c) {
    IsotopePasses result;
    IsotopePass& first = result.passes[0];
    first = {1.0f, c.metalAX, c.metalAY, c.metalAZ, c.metalSpin, c.metalNuclearG};
    const float twiceSpin = 2.0f * c.metalSpin;
    const bool mixture = c.naturalAbundance == -1 && twiceSpin >= 1.0f;
    // trunc(2 I) picks the element: 3 copper, 5 molybdenum, 1 tungsten.
    const int t = mixture && twiceSpin < 100.0f ? static_cast<int>(twiceSpin) : 0;
    if (mixture) {
        if (t == 3) {
            first.weight = kCopper65Abundance;
            first.nuclearG = nuclearGOf("65Cu");
        } else if (t == 5) {
            first.weight = kMolybdenumMagneticAbundance;
            first.nuclearG = nuclearGOf("95Mo");
        } else if (t == 1) {
            first.weight = kTungsten183Abundance;
            first.nuclearG = nuclearGOf("183W");
        }
    }
    raiseMetalAZ(first);
    if (!mixture) {
        return result;
    }
    result.count = 2;
    IsotopePass& second = result.passes[1];
    second = first;
    second.weight = 1.0f - first.weight;
    if (t == 3) {
        second.metalAX *= kCopper63Ratio;
        second.metalAY *= kCopper63Ratio;
        second.metalAZ *= kCopper63Ratio;
        second.nuclearG = nuclearGOf("63Cu");
    } else {
        second.metalAX = second.metalAY = second.metalAZ = 0.0f;
        second.metalSpin = 0.0f;
        second.nuclearG = 0.0;
    }
    raiseMetalAZ(second);
    return result;
}

}  // namespace epr::hyperfine
