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
#include "fitting/search_box.hpp"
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

// Without a range of its own a parameter is searched where the sweep can show it, and always
// where it starts.
TEST(DefaultSearchBox, TheDescriptionsBoundsNarrowedToWhatTheSweepShows) {
    SweepSettings sweep;
    sweep.fieldMin = 3000.0f;
    sweep.fieldMax = 4023.0f;  // 1 G per point
    sweep.frequency = 9500.0f;
    sweep.pointCount = 1024;
    const double gLow = 0.714484 * 9500 / 4023;
    const double gHigh = 0.714484 * 9500 / 3000;
    const struct {
        const char* what;
        SearchBoxQuestion question;
        SearchBox box;
    } cases[] = {
        {"g", {ParameterRole::gValue, "", {0.05, 20.0}, 2.0}, {gLow, gHigh, 0.0}},
        {"g outside the sweep", {ParameterRole::gValue, "", {0.05, 20.0}, 2.5}, {gLow, 2.5, 0.0}},
        {"g behind effective g-values",
         {ParameterRole::gValue, "", {0.05, 20.0}, 2.0, false},
         {0.05, 20.0, 0.0}},
        {"width", {ParameterRole::physical, "gauss", {0.01, 1.0e5}, 15.0}, {1.0, 1023.0, 1.0}},
        {"splitting at 0",
         {ParameterRole::physical, "gauss", {0.0, 2.0e3}, 0.0},
         {0.0, 1023.0, 1.0}},
        {"negative splitting",
         {ParameterRole::physical, "gauss", {-1.0e4, 1.0e4}, -5.0},
         {-1023.0, -1.0, 0.0}},
        {"strain in g units", {ParameterRole::physical, "", {0.0, 1.0}, 0.01}, {0.0, 1.0, 0.0}},
        {"sweep end",
         {ParameterRole::experimental, "gauss", {0.0, 1.0e6}, 3000.0, true, SweepPart::low},
         {1977.0, 4023.0, 0.0}},
        {"frequency",
         {ParameterRole::experimental, "MHz", {1.0, 1.0e6}, 9500.0, true, SweepPart::fixed},
         {9500.0 * 3000 / 4023, 9500.0 * 4023 / 3000, 0.0}},
    };
    for (const auto& c : cases) {
        const SearchBox box = defaultSearchBox(c.question, sweep);
        EXPECT_NEAR(box.lower, c.box.lower, 1e-6 * std::fabs(c.box.upper)) << c.what;
        EXPECT_NEAR(box.upper, c.box.upper, 1e-6 * std::fabs(c.box.upper)) << c.what;
        EXPECT_NEAR(box.spreadFrom, c.box.spreadFrom, 1e-9) << c.what;
    }
    // A sweep from 0 G bounds no g from above.
    sweep.fieldMin = 0.0f;
    EXPECT_EQ(defaultSearchBox({ParameterRole::gValue, "", {0.05, 20.0}, 2.0}, sweep).upper, 20.0);
}

}  // namespace
}  // namespace epr::fitting
