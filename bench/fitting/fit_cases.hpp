#pragma once

// The fit benchmark's cases: synthetic spectra of the suite's own simulators, the parameters
// fixed, the truth and the starts. tests/fitting/fit_benchmark_cases_test.cpp checks that every
// name here is a parameter of its program.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "fitting/record_simulation.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/radical_spectrum.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/powder_kernel.hpp"

namespace epr::fitting::benchmarks {

template <class Record>
struct Case {
    FitTarget<Record> target;
    std::map<std::string, double> fixed;  // besides the start values of the dialog
    std::map<std::string, double> truth;
    std::vector<std::pair<std::string, double>> varied;  // name, start
    std::vector<std::pair<std::string, std::string>> ties;
    std::function<void(Record&)> prepare = {};  // settings that are not parameters
    // The truth's y and x axes may come out named the other way round (varied 1 <-> 2 and
    // 4 <-> 5): the same spectrum.
    bool axesExchangeable = false;
    Method method = Method::levmar;
    // A global search looks within this part of each start around it, as eprsim fit's does
    // without --range.
    double searchReach = 0.25;
};

// Six parameters from 0.03 off in each g and 30 % off in each width.
inline const Case<rhombic::PowderParameters>& pellionSixParameters() {
    using rhombic::PowderParameters;
    static const Case<PowderParameters> c{
        {rhombic::pellionParameters,
         [](PowderParameters& r, const Progress& p) {
             return rhombic::simulateRhombicPowder(r, r.simulatedTrace, p);
         },
         &PowderParameters::simulatedTrace},
        {},
        {{"gZ", 2.05}, {"gY", 1.94}, {"gX", 1.90}, {"widthZ", 15}, {"widthY", 12}, {"widthX", 18}},
        {{"gZ", 2.08},
         {"gY", 1.97},
         {"gX", 1.87},
         {"widthZ", 19.5},
         {"widthY", 8.4},
         {"widthX", 23.4}},
        {},
        {},
        true};
    return c;
}

// Axial copper with four nitrogens, seven parameters from 5 % off, gY, metalAY and widthY tied
// to their x values. 5 % in gZ
// moves the parallel lines by 0.8 of their splitting: the start lies in the basin of the comb
// one line off, where every local search from it ends (smoothed stages or not), so this fit is
// the global search through the box around the start.
inline const Case<hyperfine::BrannockParameters>& brannockAxialCopper() {
    using hyperfine::BrannockParameters;
    static const Case<BrannockParameters> c{
        {hyperfine::brannockParameters,
         [](BrannockParameters& r, const Progress& p) {
             return hyperfine::updateSpectrum(r, r.simulatedTrace, p);
         },
         &BrannockParameters::simulatedTrace},
        {{"fieldMin", 2600},
         {"fieldMax", 3600},
         {"c1.metalSpin", 1.5},
         {"c1.ligandSpin", 1},
         {"c1.ligandCount", 4},
         {"c1.ligandAY", 14},
         {"c1.ligandAX", 14},
         {"c1.widthY", 12},
         {"c1.metalAY", 15},
         {"c1.gY", 2.05}},
        {{"c1.gZ", 2.26},
         {"c1.gX", 2.05},
         {"c1.metalAZ", 175},
         {"c1.metalAX", 15},
         {"c1.widthZ", 12},
         {"c1.widthX", 12},
         {"c1.ligandAZ", 14}},
        {{"c1.gZ", 2.26 * 1.05},
         {"c1.gX", 2.05 * 0.95},
         {"c1.metalAZ", 175 * 0.95},
         {"c1.metalAX", 15 * 1.05},
         {"c1.widthZ", 12 * 1.05},
         {"c1.widthX", 12 * 0.95},
         {"c1.ligandAZ", 14 * 1.05}},
        // Axial: every perpendicular value follows its x value, so each simulation stays axial
        // and the converged average needs one azimuth (a spectrum off axial by a little asks
        // for four: more than three times the time of a simulation).
        {{"c1.gY", "c1.gX"}, {"c1.metalAY", "c1.metalAX"}, {"c1.widthY", "c1.widthX"}},
        // The fit uses the converged orientation average: the grid's ripple would bias it.
        [](BrannockParameters& r) { r.powderAverage = PowderAverage::converged; },
        false,
        Method::global};
    return c;
}

// Two radicals: three couplings on the first, the two the second one has, from 20 % off.
inline const Case<radicals::CorvanelState>& corvanelTwoRadicals() {
    using radicals::CorvanelState;
    static const Case<CorvanelState> c{
        {radicals::corvanelParameters,
         [](CorvanelState& r, const Progress&) {
             radicals::radicalSpectrum(r);
             return Completion::finished;
         },
         &CorvanelState::simulatedTrace},
        {{"fieldMin", 3300},
         {"fieldMax", 3440},
         {"linewidth", 2},
         {"c1.n1", 1},
         {"c1.n2", 2},
         {"c1.n3", 1},
         {"c1.g", 2.0058},
         {"c2.n1", 1},
         {"c2.n2", 2},
         {"c2.g", 1.995},
         {"c2.ratio", 0.7}},
        {{"c1.a1", 8.0}, {"c1.a2", 15.0}, {"c1.a3", 4.5}, {"c2.a1", 11.0}, {"c2.a2", 6.0}},
        {{"c1.a1", 8.0 * 1.2},
         {"c1.a2", 15.0 * 0.8},
         {"c1.a3", 4.5 * 1.2},
         {"c2.a1", 11.0 * 0.8},
         {"c2.a2", 6.0 * 1.2}},
        {}};
    return c;
}

}  // namespace epr::fitting::benchmarks
