#pragma once

// Several measured spectra of one sample fitted with one model: each spectrum (with its own
// sweep, frequency, measured trace, included points, scale and baseline) is first built as a
// problem of its own, then the set joins them. A varied parameter is shared by every spectrum
// (one value) or local (one value per spectrum, named NAME@1, NAME@2, ...); each spectrum's
// residuals are weighted by its noise, so that a noisy spectrum does not dominate.

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fitting/fit_problem.hpp"

namespace epr::fitting {

// A weight given for one spectrum of the set (1-based, as the user numbers them).
struct GivenWeight {
    std::size_t spectrum = 1;
    double weight = 1.0;
};

struct SpectrumSet {
    std::string refusal;  // empty: the set can be fitted
    FitProblem problem;
    // For each member, the index in problem.parameters of each of its varied parameters (in
    // the member's order).
    std::vector<std::vector<std::size_t>> indices;
    // For each member, its spectra's places in problem.spectra (Dunmerrow's two modes are two).
    std::vector<std::pair<std::size_t, std::size_t>> spectra;  // first, count
    std::vector<double> noise;                                 // each spectrum's, in turn
    std::vector<bool> local;                                   // per member parameter
};

// Joins the members (each a problem built for one spectrum, every one varying the same
// parameters in the same order) into one. `local` names the parameters fitted per spectrum;
// a shared parameter must start at one value in every member. Each spectrum's weight is the
// first spectrum's noise over its own, or the one given.
SpectrumSet joinSpectra(std::span<FitProblem> members, std::span<const std::string> local,
                        std::span<const GivenWeight> weights = {});

// Member `member`'s varied values out of the set's.
std::vector<double> memberValues(const SpectrumSet& set, std::size_t member,
                                 std::span<const double> values);

}  // namespace epr::fitting
