// What a fit may vary, from the roles the simulators give their parameters, and how the
// ties of a request are resolved before the fit.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <span>
#include <string>

#include "eprsim/program_list.hpp"
#include "fitting/fit_request.hpp"
#include "rhombic/pellion_parameters.hpp"

namespace epr::fitting {
namespace {

// Every fittable parameter has finite bounds around its start (a search in an open box runs off
// to infinity), and the parameters named here, each a parameter of the table, are not fittable.
template <class Record>
void expectFittableSet(const ParameterTable<Record>& table, const std::set<std::string>& refused) {
    for (const std::string& name : refused) {
        EXPECT_NE(findParameter(std::span(table), name), nullptr) << "no parameter " << name;
    }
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
    // The real-valued parameters no fit may vary, by simulator; the others have none.
    const std::map<std::string_view, std::set<std::string>> refused = {
        {"brannock",
         {"plotBlowup", "plotOffset", "c1.relativeIntensity", "c1.metalSpin", "c1.ligandSpin",
          "c1.extraSpin", "c2.metalSpin", "c2.ligandSpin", "c2.extraSpin"}},
        {"quellary", {"blowUp"}},
        {"marlinth", {"plotBlowup", "plotOffset"}},
    };
    int simulators = 0;
    programs::forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
            SCOPED_TRACE(Entry::identity.name);
            ++simulators;
            const auto named = refused.find(Entry::identity.name);
            expectFittableSet(Entry::parameters(),
                              named != refused.end() ? named->second : std::set<std::string>{});
        }
    });
    EXPECT_GE(simulators, static_cast<int>(refused.size()));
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
