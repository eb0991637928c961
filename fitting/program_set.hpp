#pragma once

// One fit of several measured spectra of a program, for `eprsim fit` with several --exp: each
// spectrum's own record (its sweep and frequency from its file, its own assignments) built into
// a problem as a fit of that spectrum alone is, then the problems joined into one set.

#include <span>
#include <string>
#include <vector>

#include "fitting/program_problem.hpp"
#include "fitting/spectrum_set.hpp"

namespace epr::fitting {

template <class Record>
struct ProgramSet {
    std::string refusal;  // empty: the set can be fitted
    std::vector<ProgramProblem<Record>> members;
    SpectrumSet set;
};

// `records` are the spectra's records in the order the user numbers them (1, 2, ...).
template <class Record>
ProgramSet<Record> buildSpectrumSet(const ProgramFit<Record>& fit,
                                    std::span<const Record* const> records,
                                    const FitChoices& choices, std::span<const std::string> local,
                                    std::span<const GivenWeight> weights = {}) {
    ProgramSet<Record> built;
    std::vector<FitProblem> problems;
    for (std::size_t k = 0; k < records.size(); ++k) {
        ProgramProblem<Record> member = buildFitProblem(fit, *records[k], choices);
        if (!member.refusal.empty()) {
            built.refusal = records.size() > 1
                                ? "spectrum " + std::to_string(k + 1) + ": " + member.refusal
                                : member.refusal;
            built.members.clear();
            return built;
        }
        problems.push_back(member.problem);
        built.members.push_back(std::move(member));
    }
    built.set = joinSpectra(problems, local, weights);
    if (!built.set.refusal.empty()) {
        built.refusal = built.set.refusal;
        built.members.clear();
    }
    return built;
}

}  // namespace epr::fitting
