#pragma once

// One fit problem from a program, its record and what the user chose, built in this one place
// for `eprsim fit` (its arguments) and the Fit panel (its rows) alike: the request checked by
// checkFitRequest, the starts and fixed ties set on a copy of the record, each varied
// parameter's search box (the one given, else defaultSearchBox) and the measured spectra with
// the simulation that is compared with them.

#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "fitting/fit_request.hpp"
#include "fitting/record_simulation.hpp"
#include "fitting/search_box.hpp"
#include "shell/parameter_description.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::fitting {

// A search range given for a varied parameter (--range NAME=LOW:HIGH, a panel row's bounds).
struct SearchRange {
    std::string name;
    double lower = 0.0;
    double upper = 0.0;
};

// Which of the program's measured spectra a fit compares.
enum class FittedSpectra { first, second, both };

struct FitChoices {
    FitRequest request;
    std::vector<SearchRange> ranges;
    // Start values given for varied parameters (a panel row's); the others start from the
    // record.
    std::vector<std::pair<std::string, double>> starts;
    FittedSpectra spectra = FittedSpectra::first;
};

template <class Record>
struct ProgramProblem {
    std::string refusal;  // empty: the problem can be fitted
    CheckedRequest<Record> checked;
    // The record the fit's simulations start from: the program's, with the starts and the
    // values of the fixed ties set.
    std::shared_ptr<const Record> base;
    FitProblem problem;
    std::vector<SimulatedPart<Record>> simulated;  // the fitted spectra in the problem's order
    std::vector<SpectrumTrace Record::*> measured;
};

// The values of the varied parameters and their followers on `record`.
template <class Record>
void setFittedValues(const CheckedRequest<Record>& checked, std::span<const double> values,
                     Record& record) {
    for (std::size_t j = 0; j < checked.varied.size() && j < values.size(); ++j) {
        checked.varied[j]->set(record, values[j]);
    }
    for (const auto& tie : checked.ties) {
        if (tie.leader < values.size()) {
            tie.follower->set(record, values[tie.leader]);
        }
    }
}

// The reason a parameter takes no part in the record's spectrum, or nothing.
template <class Record>
std::string inactiveReason(const ProgramFit<Record>& fit, const Record& record,
                           const ParameterDescription<Record>& parameter) {
    return fit.inactive ? fit.inactive(record, parameter) : std::string();
}

// The search box of a varied parameter at `start`: the range given for it, else the default.
template <class Record>
SearchBox searchBoxOf(const ProgramFit<Record>& fit, const ParameterDescription<Record>& parameter,
                      double start, const SweepSettings& sweep,
                      std::span<const SearchRange> ranges) {
    for (const auto& range : ranges) {
        if (range.name == parameter.name) {
            const SearchBoxQuestion question{parameter.fitRole(),   parameter.unit,
                                             parameter.bounds,      start,
                                             fit.gValuesPlaceLines, parameter.sweepPart};
            return {range.lower, range.upper,
                    logarithmicSpreadFrom(question, range.lower, range.upper, sweep)};
        }
    }
    return defaultSearchBox(parameter, start, fit.gValuesPlaceLines, sweep);
}

namespace detail {

inline std::string boxNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Why a given range cannot be searched, or nothing.
template <class Record>
std::string rangeRefusal(const ParameterDescription<Record>& parameter, const SearchRange& range,
                         double start) {
    const std::string box = boxNumber(range.lower) + " ... " + boxNumber(range.upper);
    if (!(range.lower < range.upper) || !std::isfinite(range.lower) ||
        !std::isfinite(range.upper)) {
        return parameter.name + ": the search range " + box + " is empty";
    }
    if (range.lower < parameter.bounds.lower || range.upper > parameter.bounds.upper) {
        return parameter.name + ": the search range " + box + " reaches beyond what " +
               parameter.name + " can be (" + boxNumber(parameter.bounds.lower) + " ... " +
               boxNumber(parameter.bounds.upper) + ")";
    }
    if (start < range.lower || start > range.upper) {
        return parameter.name + ": the start " + boxNumber(start) +
               " lies outside the search range " + box;
    }
    return {};
}

}  // namespace detail

// The varied hyperfine splittings with the varied g-value along their axis: a splitting is a
// field parameter whose name ends in A and the axis (c1.metalAZ, c1.ligandAX), its g-value the
// g-value of the same component (the name's part up to its last dot) named g and the axis.
template <class Record>
std::vector<FitProblem::Splitting> variedSplittings(
    std::span<const ParameterDescription<Record>* const> varied) {
    std::vector<FitProblem::Splitting> pairs;
    const auto split = [](const std::string& name) {
        const std::size_t dot = name.rfind('.');
        return std::pair{dot == std::string::npos ? std::string() : name.substr(0, dot + 1),
                         dot == std::string::npos ? name : name.substr(dot + 1)};
    };
    const auto axisOf = [](const std::string& own) {
        return own.size() >= 2 && (own.back() == 'X' || own.back() == 'Y' || own.back() == 'Z')
                   ? own.back()
                   : '\0';
    };
    for (std::size_t a = 0; a < varied.size(); ++a) {
        const auto [component, own] = split(varied[a]->name);
        const char axis = axisOf(own);
        if (axis == '\0' || own[own.size() - 2] != 'A' ||
            stepKindOf(*varied[a]) != StepKind::field) {
            continue;
        }
        for (std::size_t g = 0; g < varied.size(); ++g) {
            if (varied[g]->fitRole() == ParameterRole::gValue &&
                varied[g]->name == component + "g" + axis) {
                pairs.push_back({g, a});
            }
        }
    }
    return pairs;
}

// `simulation` is the progress each of the fit's simulations reports to and is stopped by.
template <class Record>
ProgramProblem<Record> buildFitProblem(const ProgramFit<Record>& fit, const Record& record,
                                       const FitChoices& choices, Progress simulation = {}) {
    ProgramProblem<Record> built;
    const auto refuse = [&built](std::string reason) {
        built.refusal = std::move(reason);
        built.problem = {};
        built.simulated.clear();
        built.measured.clear();
        return built;
    };
    const auto& table = fit.target.parameters();
    const std::span<const ParameterDescription<Record>> described(table);

    // The spectra compared, each over the sweep's points.
    const bool first = choices.spectra != FittedSpectra::second;
    const bool second = choices.spectra != FittedSpectra::first;
    if (second && fit.second.measured == nullptr) {
        return refuse("the program has no second spectrum to fit");
    }
    const int n = usablePointCount(record.sweep);
    if (first) {
        built.simulated.push_back({fit.target.simulated, static_cast<std::size_t>(n)});
        built.measured.push_back(fit.measured);
    }
    if (second) {
        built.simulated.push_back({fit.second.simulated, static_cast<std::size_t>(n)});
        built.measured.push_back(fit.second.measured);
    }
    for (std::size_t k = 0; k < built.measured.size(); ++k) {
        if (!((record.*built.measured[k]).amplitude > 0.0f)) {
            const std::string_view name = fit.second.measured == nullptr      ? std::string_view()
                                          : built.measured[k] == fit.measured ? fit.second.firstName
                                                                              : fit.second.name;
            return refuse(name.empty()
                              ? std::string("no measured spectrum is loaded")
                              : "no " + std::string(name) + " measured spectrum is loaded");
        }
    }

    FitRequest request = choices.request;
    request.spectra = built.measured.size();
    built.checked = checkFitRequest<Record>(
        described, record.sweep, request,
        [&](const ParameterDescription<Record>& p) { return inactiveReason(fit, record, p); });
    if (!built.checked.refusal.empty()) {
        return refuse(built.checked.refusal);
    }
    const CheckedRequest<Record>& checked = built.checked;

    auto base = std::make_shared<Record>(record);
    for (const auto& [name, value] : choices.starts) {
        if (const auto* parameter = findParameter(described, name)) {
            parameter->set(*base, value);
        }
    }
    for (const auto& tie : checked.fixedTies) {
        // Tied to a parameter that is not varied: it takes that value once.
        tie.follower->set(*base, tie.leader->get(*base));
    }

    FitProblem& problem = built.problem;
    for (const auto* parameter : checked.varied) {
        const double start = parameter->get(*base);
        if (!std::isfinite(start)) {
            return refuse(parameter->name + ": the start is not a finite number");
        }
        for (const auto& range : choices.ranges) {
            if (range.name == parameter->name) {
                if (std::string reason = detail::rangeRefusal(*parameter, range, start);
                    !reason.empty()) {
                    return refuse(std::move(reason));
                }
            }
        }
        const SearchBox box = searchBoxOf(fit, *parameter, start, record.sweep, choices.ranges);
        VariedParameter varied{parameter->name, parameter->unit, start,
                               box.lower,       box.upper,       stepKindOf(*parameter)};
        varied.spreadFrom = box.spreadFrom;
        problem.parameters.push_back(std::move(varied));
    }

    for (const auto member : built.measured) {
        const SpectrumTrace& trace = record.*member;
        for (int i = 0; i < n; ++i) {
            problem.measured.push_back(trace.values[static_cast<std::size_t>(i)]);
        }
        problem.spectra.push_back(static_cast<std::size_t>(n));
        problem.included.insert(problem.included.end(), checked.included.begin(),
                                checked.included.end());
    }
    if (built.measured.size() == 1) {
        problem.spectra.clear();  // one spectrum, as every program but one has it
    }
    problem.baseline = choices.request.baseline;
    problem.firstField = record.sweep.fieldMin;
    problem.fieldStep =
        n > 1 ? (static_cast<double>(record.sweep.fieldMax) - record.sweep.fieldMin) / (n - 1)
              : 0.0;
    problem.frequency = record.sweep.frequency;
    problem.splittings = variedSplittings<Record>(checked.varied);

    built.base = base;
    const FitTarget<Record>& target = fit.target;
    problem.makeSimulation = [base, &target, varied = checked.varied, ties = checked.ties,
                              parts = built.simulated, simulation] {
        return std::make_unique<RecordSimulation<Record>>(*base, target, varied, ties, simulation,
                                                          parts);
    };
    return built;
}

}  // namespace epr::fitting
