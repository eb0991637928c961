#pragma once

// What a fit is asked to do, checked against the program's descriptions before anything is
// computed: which parameters are varied, which follow another, where the search ranges are and
// which points of the sweep the fit sees. A request that contradicts itself or names what cannot
// be fitted is refused with a one-line reason; `eprsim fit` and the windows' Fit panel use the
// same rules.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "fitting/linear_model.hpp"
#include "fitting/record_simulation.hpp"
#include "shell/parameter_description.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::fitting {

struct FitRequest {
    std::vector<std::string> varied;
    std::vector<std::pair<std::string, std::string>> ties;  // follower, leader
    std::vector<std::string> ranged;                        // given a search range of their own
    std::vector<std::pair<double, double>> included;        // field ranges in gauss; none: all
    Baseline baseline = Baseline::none;
    std::size_t spectra = 1;  // measured spectra fitted at once, each with its linear model
};

// Why a parameter takes no part in the spectrum of the program's record as it stands (a species
// switched off, a component of intensity 0), or nothing when it does.
template <class Record>
using InactiveReason = std::function<std::string(const ParameterDescription<Record>&)>;

// A parameter that takes the value of a fixed one once, before the fit.
template <class Record>
struct FixedTie {
    const ParameterDescription<Record>* follower = nullptr;
    const ParameterDescription<Record>* leader = nullptr;
};

template <class Record>
struct CheckedRequest {
    std::vector<const ParameterDescription<Record>*> varied;
    std::vector<Tie<Record>> ties;  // each follower with the varied parameter it ends up on
    std::vector<FixedTie<Record>> fixedTies;
    std::vector<bool> included;  // per point of the sweep
    std::string refusal;         // empty: the request can be fitted
};

// A field or bound as a refusal names it: up to nine significant digits.
inline std::string requestNumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// What a parameter is, as a refusal names it.
template <class Record>
std::string natureOf(const ParameterDescription<Record>& parameter) {
    switch (parameter.kind) {
        case ParameterKind::count:
            return "a count";
        case ParameterKind::flag:
            return "a switch";
        case ParameterKind::choice:
            return "a choice";
        case ParameterKind::position:
            return "a control position";
        case ParameterKind::list:
            return "a list of " + std::to_string(parameter.list.count) + " values";
        case ParameterKind::real:
            break;
    }
    const std::string unit = parameter.unit.empty() ? "without a unit" : "in " + parameter.unit;
    switch (parameter.fitRole()) {
        case ParameterRole::gValue:
            return "a g-value";
        case ParameterRole::experimental:
            return "a setting of the experiment " + unit;
        case ParameterRole::display:
            return "a display setting";
        case ParameterRole::discrete:
            return "a value of a few allowed steps";
        case ParameterRole::constant:
            return "a constant";
        case ParameterRole::physical:
            break;
    }
    return "a value " + unit;
}

// Why a fit cannot vary the parameter, or nothing.
template <class Record>
std::string notFittable(const ParameterDescription<Record>& parameter) {
    if (parameter.fittable()) {
        return {};
    }
    switch (parameter.fitRole()) {
        case ParameterRole::display:
            return parameter.name +
                   " is a display setting (the spectrum does not depend on it) and cannot be "
                   "fitted";
        case ParameterRole::constant:
            return parameter.name + " always holds one value and cannot be fitted";
        default:
            if (parameter.kind == ParameterKind::list) {
                return parameter.name + " holds " + std::to_string(parameter.list.count) +
                       " values and is fitted element by element (" +
                       listElementsText(parameter.name, parameter.list.count) + ")";
            }
            return parameter.name + " is not a continuous parameter (" + natureOf(parameter) +
                   ") and cannot be fitted";
    }
}

// How the parameter moves the spectrum: a g-value or the frequency its lines by a part of their
// field, a field in gauss (a width, a splitting, the sweep) by about itself.
template <class Record>
StepKind stepKindOf(const ParameterDescription<Record>& parameter) {
    const ParameterRole role = parameter.fitRole();
    if (role == ParameterRole::gValue) {
        return StepKind::gValue;
    }
    if (role != ParameterRole::physical && role != ParameterRole::experimental) {
        return StepKind::relative;
    }
    if (parameter.unit == "gauss") {
        return StepKind::field;
    }
    return parameter.unit == "MHz" ? StepKind::frequency : StepKind::relative;
}

// Whether `follower` may take the value of `leader`: both fittable, of one role and one unit.
template <class Record>
bool canFollow(const ParameterDescription<Record>& follower,
               const ParameterDescription<Record>& leader) {
    return follower.fittable() && leader.fittable() && follower.fitRole() == leader.fitRole() &&
           follower.unit == leader.unit;
}

// The points (1-based order, 0-based index) of `sweep` whose fields lie in one of the ranges,
// every point without a range. Field of point i: fieldMin + (i - 1) step, where a measured
// trace on the sweep has it.
inline std::vector<bool> pointsInRanges(const SweepSettings& sweep,
                                        std::span<const std::pair<double, double>> ranges) {
    const int n = usablePointCount(sweep);
    std::vector<bool> included(static_cast<std::size_t>(std::max(n, 0)), ranges.empty());
    if (ranges.empty() || n < 2) {
        return included;
    }
    const double step = (static_cast<double>(sweep.fieldMax) - sweep.fieldMin) / (n - 1);
    for (int i = 0; i < n; ++i) {
        const double field = sweep.fieldMin + step * i;
        for (const auto& [low, high] : ranges) {
            if (field >= low && field <= high) {
                included[static_cast<std::size_t>(i)] = true;
            }
        }
    }
    return included;
}

// Checks the request on the program's descriptions and the sweep of the measured trace. Ties
// that follow a follower are taken to its leader; the points are those of the sweep. A varied
// parameter that `inactive` gives a reason for is refused with it.
template <class Record>
CheckedRequest<Record> checkFitRequest(std::span<const ParameterDescription<Record>> table,
                                       const SweepSettings& sweep, const FitRequest& request,
                                       const InactiveReason<Record>& inactive = {}) {
    using Described = ParameterDescription<Record>;
    CheckedRequest<Record> checked;
    const auto refuse = [&checked](std::string reason) {
        checked.refusal = std::move(reason);
        checked.varied.clear();
        checked.ties.clear();
        checked.fixedTies.clear();
        checked.included.clear();
        return checked;
    };
    const auto find = [&](const std::string& name) { return findParameter<Record>(table, name); };
    const auto unknown = [](const std::string& name) { return "unknown parameter '" + name + "'"; };
    const auto isVaried = [&](const std::string& name) {
        return std::find(request.varied.begin(), request.varied.end(), name) !=
               request.varied.end();
    };

    for (std::size_t j = 0; j < request.varied.size(); ++j) {
        const std::string& name = request.varied[j];
        const Described* parameter = find(name);
        if (parameter == nullptr) {
            return refuse(unknown(name));
        }
        if (std::string reason = notFittable(*parameter); !reason.empty()) {
            return refuse(std::move(reason));
        }
        if (inactive) {
            if (std::string reason = inactive(*parameter); !reason.empty()) {
                return refuse(std::move(reason));
            }
        }
        if (std::find(request.varied.begin(), request.varied.begin() + static_cast<long>(j),
                      name) != request.varied.begin() + static_cast<long>(j)) {
            return refuse(name + " is varied twice");
        }
        checked.varied.push_back(parameter);
    }

    // Each follower once, never varied, never itself, and only after a leader of its own sort.
    std::vector<std::pair<const Described*, const Described*>> links;
    for (const auto& [followerName, leaderName] : request.ties) {
        const Described* follower = find(followerName);
        const Described* leader = find(leaderName);
        if (follower == nullptr || leader == nullptr) {
            return refuse(unknown(follower == nullptr ? followerName : leaderName));
        }
        if (follower == leader) {
            return refuse(followerName + " is tied to itself");
        }
        if (isVaried(followerName)) {
            return refuse(followerName + " is both varied and tied to " + leaderName);
        }
        for (const auto& link : links) {
            if (link.first == follower) {
                return refuse(followerName + " is tied twice (to " + link.second->name +
                              " and to " + leaderName + ")");
            }
        }
        if (!canFollow(*follower, *leader)) {
            return refuse(followerName + " (" + natureOf(*follower) + ") cannot be tied to " +
                          leaderName + " (" + natureOf(*leader) + ")");
        }
        links.emplace_back(follower, leader);
    }
    // A follower of a follower follows the end of the chain; a chain that comes back is a cycle.
    for (const auto& [follower, firstLeader] : links) {
        std::vector<const Described*> chain = {follower};
        const Described* leader = firstLeader;
        for (;;) {
            if (std::find(chain.begin(), chain.end(), leader) != chain.end()) {
                std::string names;
                for (const Described* member : chain) {
                    names += member->name + "=";
                }
                return refuse("the ties " + names + leader->name + " form a cycle");
            }
            const auto next = std::find_if(links.begin(), links.end(),
                                           [leader](const auto& l) { return l.first == leader; });
            if (next == links.end()) {
                break;
            }
            chain.push_back(leader);
            leader = next->second;
        }
        const auto at = std::find(checked.varied.begin(), checked.varied.end(), leader);
        if (at == checked.varied.end()) {
            checked.fixedTies.push_back({follower, leader});
        } else {
            checked.ties.push_back(
                {follower, static_cast<std::size_t>(at - checked.varied.begin())});
        }
    }

    for (const std::string& name : request.ranged) {
        if (!isVaried(name)) {
            return refuse("--range " + name + " names a parameter that is not varied");
        }
    }

    const int n = usablePointCount(sweep);
    for (const auto& range : request.included) {
        const auto one = std::span<const std::pair<double, double>>(&range, 1);
        const std::vector<bool> points = pointsInRanges(sweep, one);
        if (std::none_of(points.begin(), points.end(), [](bool b) { return b; })) {
            return refuse("--include " + requestNumberText(range.first) + ":" +
                          requestNumberText(range.second) + " holds no point of the sweep (" +
                          requestNumberText(sweep.fieldMin) + " ... " +
                          requestNumberText(sweep.fieldMax) + " G, " + std::to_string(n) +
                          " points)");
        }
    }
    checked.included = pointsInRanges(sweep, request.included);
    const std::size_t spectra = std::max<std::size_t>(request.spectra, 1);
    const auto seen = spectra * static_cast<std::size_t>(std::count(checked.included.begin(),
                                                                    checked.included.end(), true));
    const std::size_t linear = spectra * linearColumns(request.baseline);
    const std::size_t unknowns = checked.varied.size() + linear;
    if (seen < unknowns) {
        return refuse(std::to_string(checked.varied.size()) +
                      " varied parameters and the linear model's " + std::to_string(linear) +
                      " need at least " + std::to_string(unknowns) +
                      " included points; the fit sees " + std::to_string(seen));
    }
    return checked;
}

}  // namespace epr::fitting
