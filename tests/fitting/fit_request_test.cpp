// What a fit may vary, from the roles the six simulators give their parameters, and how the
// ties of a request are resolved before the fit.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <span>
#include <string>

#include "fitting/fit_request.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombogram/quellary_parameters.hpp"

namespace epr::fitting {
namespace {

// Every fittable parameter has finite bounds around its start (a search in an open box runs off
// to infinity), and the parameters named here are not fittable.
template <class Record>
void expectFittableSet(const ParameterTable<Record>& table, const std::set<std::string>& refused) {
    for (const auto& parameter : table) {
        SCOPED_TRACE(parameter.name);
        EXPECT_EQ(parameter.fittable(),
                  !refused.contains(parameter.name) && parameter.kind == ParameterKind::real);
        if (parameter.fittable()) {
            EXPECT_TRUE(std::isfinite(parameter.bounds.lower) &&
                        std::isfinite(parameter.bounds.upper));
            EXPECT_LE(parameter.bounds.lower, parameter.start);
            EXPECT_GE(parameter.bounds.upper, parameter.start);
        }
    }
}

TEST(FittableSet, DisplaySettingsConstantsAndDiscreteValuesAreLeftOut) {
    expectFittableSet(rhombic::pellionParameters(), {});
    expectFittableSet(
        hyperfine::brannockParameters(),
        {"plotBlowup", "plotOffset", "c1.relativeIntensity", "c1.metalSpin", "c1.ligandSpin",
         "c1.extraSpin", "c2.metalSpin", "c2.ligandSpin", "c2.extraSpin"});
    expectFittableSet(rhombogram::quellaryParameters(), {"blowUp"});
    expectFittableSet(gstrain::marlinthParameters(), {"plotBlowup", "plotOffset"});
    expectFittableSet(radicals::corvanelParameters(), {});
    expectFittableSet(integerspin::dunmerrowParameters(), {});
}

TEST(FitRequestTies, AFollowerOfAFollowerFollowsTheVariedEndOfTheChain) {
    const auto& table = rhombic::pellionParameters();
    const std::span<const ParameterDescription<rhombic::PowderParameters>> described(table);
    SweepSettings sweep;
    sweep.fieldMin = 2400.0f;
    sweep.fieldMax = 4400.0f;
    sweep.pointCount = 1024;
    FitRequest request;
    request.varied = {"gX", "widthZ"};
    request.ties = {{"gZ", "gY"}, {"gY", "gX"}, {"widthX", "widthY"}};
    request.included = {{3000.0, 3500.0}};
    const auto checked = checkFitRequest(described, sweep, request);
    ASSERT_EQ(checked.refusal, "");
    std::map<std::string, std::size_t> leaders;
    for (const auto& tie : checked.ties) {
        leaders[tie.follower->name] = tie.leader;
    }
    EXPECT_EQ(leaders, (std::map<std::string, std::size_t>{{"gZ", 0}, {"gY", 0}}));
    // Tied to a parameter that is not varied: it takes that value once.
    ASSERT_EQ(checked.fixedTies.size(), 1u);
    EXPECT_EQ(checked.fixedTies[0].follower->name, "widthX");
    EXPECT_EQ(checked.fixedTies[0].leader->name, "widthY");
    // The included points: those between 3000 and 3500 G of the sweep's grid.
    const double step = 2000.0 / 1023.0;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < checked.included.size(); ++i) {
        const double field = 2400.0 + step * static_cast<double>(i);
        EXPECT_EQ(checked.included[i], field >= 3000.0 && field <= 3500.0) << i;
        seen += checked.included[i] ? 1 : 0;
    }
    EXPECT_EQ(seen, 256u);
}

}  // namespace
}  // namespace epr::fitting
