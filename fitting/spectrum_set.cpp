#include "fitting/spectrum_set.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "fitting/noise_estimate.hpp"

namespace epr::fitting {

namespace {

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Every member's simulation, each into its own part of the set's trace.
class SetSimulation final : public Simulation {
  public:
    SetSimulation(std::vector<std::unique_ptr<Simulation>> members,
                  std::vector<std::vector<std::size_t>> indices, std::vector<std::size_t> lengths)
        : members_(std::move(members)),
          indices_(std::move(indices)),
          lengths_(std::move(lengths)) {}

    bool simulate(std::span<const double> values, std::span<double> trace) override {
        std::size_t at = 0;
        for (std::size_t k = 0; k < members_.size(); ++k) {
            values_.clear();
            for (const std::size_t index : indices_[k]) {
                values_.push_back(values[index]);
            }
            if (at + lengths_[k] > trace.size() ||
                !members_[k]->simulate(values_, trace.subspan(at, lengths_[k]))) {
                return false;
            }
            at += lengths_[k];
        }
        return true;
    }

  private:
    std::vector<std::unique_ptr<Simulation>> members_;
    std::vector<std::vector<std::size_t>> indices_;
    std::vector<std::size_t> lengths_;
    std::vector<double> values_;
};

}  // namespace

SpectrumSet joinSpectra(std::span<FitProblem> members, std::span<const std::string> local,
                        std::span<const GivenWeight> weights) {
    SpectrumSet set;
    const auto refuse = [&set](std::string reason) {
        SpectrumSet refused;
        refused.refusal = std::move(reason);
        return refused;
    };
    if (members.empty()) {
        return refuse("a set needs at least one spectrum");
    }
    const std::vector<VariedParameter>& first = members.front().parameters;
    for (const std::string& name : local) {
        if (std::none_of(first.begin(), first.end(),
                         [&](const VariedParameter& p) { return p.name == name; })) {
            return refuse("--local " + name + " names a parameter that is not varied");
        }
    }
    for (const GivenWeight& given : weights) {
        if (given.spectrum < 1 || given.spectrum > members.size()) {
            return refuse("--weight " + std::to_string(given.spectrum) + "=" +
                          numberText(given.weight) + " names no spectrum (there are " +
                          std::to_string(members.size()) + ")");
        }
        if (!(given.weight > 0.0) || !std::isfinite(given.weight)) {
            return refuse("--weight " + std::to_string(given.spectrum) + "=" +
                          numberText(given.weight) + ": a weight is a number above 0");
        }
    }

    FitProblem& joined = set.problem;
    const std::size_t count = members.size();
    set.indices.assign(count, {});
    for (std::size_t j = 0; j < first.size(); ++j) {
        const VariedParameter& parameter = first[j];
        const bool isLocal = std::find(local.begin(), local.end(), parameter.name) != local.end();
        set.local.push_back(isLocal);
        if (isLocal) {
            for (std::size_t k = 0; k < count; ++k) {
                VariedParameter own = members[k].parameters[j];
                own.name += "@" + std::to_string(k + 1);
                set.indices[k].push_back(joined.parameters.size());
                joined.parameters.push_back(std::move(own));
            }
            continue;
        }
        // Shared: one start; the box where every spectrum can show it, else where any can.
        VariedParameter shared = parameter;
        double lower = parameter.lower;
        double upper = parameter.upper;
        double widestLower = parameter.lower;
        double widestUpper = parameter.upper;
        for (std::size_t k = 1; k < count; ++k) {
            const VariedParameter& other = members[k].parameters[j];
            if (other.start != parameter.start) {
                return refuse(parameter.name + " is shared by the spectra but starts at " +
                              numberText(parameter.start) + " in spectrum 1 and at " +
                              numberText(other.start) + " in spectrum " + std::to_string(k + 1) +
                              "; give it one start or fit it per spectrum (--local " +
                              parameter.name + ")");
            }
            lower = std::max(lower, other.lower);
            upper = std::min(upper, other.upper);
            widestLower = std::min(widestLower, other.lower);
            widestUpper = std::max(widestUpper, other.upper);
            shared.spreadFrom = std::max(shared.spreadFrom, other.spreadFrom);
        }
        if (!(lower < upper)) {
            lower = widestLower;
            upper = widestUpper;
        }
        shared.lower = std::min(lower, shared.start);
        shared.upper = std::max(upper, shared.start);
        if (!(shared.spreadFrom < shared.upper)) {
            shared.spreadFrom = 0.0;
        }
        for (std::size_t k = 0; k < count; ++k) {
            set.indices[k].push_back(joined.parameters.size());
        }
        joined.parameters.push_back(std::move(shared));
    }

    // The spectra one after the other, each with its included points, noise and weight.
    std::vector<SimulationFactory> factories;
    std::vector<std::size_t> lengths;
    std::vector<std::size_t> memberOf;
    for (std::size_t k = 0; k < count; ++k) {
        const FitProblem& member = members[k];
        set.spectra.emplace_back(joined.spectra.size(), member.spectrumSpans().size());
        for (const auto& span : member.spectrumSpans()) {
            const std::span<const double> values =
                std::span<const double>(member.measured).subspan(span.first, span.count);
            joined.spectra.push_back(span.count);
            set.noise.push_back(noiseRms(values));
            memberOf.push_back(k);
        }
        joined.measured.insert(joined.measured.end(), member.measured.begin(),
                               member.measured.end());
        if (member.included.empty()) {
            joined.included.insert(joined.included.end(), member.measured.size(), true);
        } else {
            joined.included.insert(joined.included.end(), member.included.begin(),
                                   member.included.end());
            joined.included.resize(joined.measured.size(), false);
        }
        factories.push_back(member.makeSimulation);
        lengths.push_back(member.measured.size());
    }
    joined.weights = noiseWeights(set.noise);
    for (const GivenWeight& given : weights) {
        for (std::size_t s = 0; s < memberOf.size(); ++s) {
            if (memberOf[s] + 1 == given.spectrum) {
                joined.weights[s] = given.weight;
            }
        }
    }
    const FitProblem& lead = members.front();
    for (const auto& pair : lead.splittings) {
        joined.splittings.push_back({set.indices[0][pair.g], set.indices[0][pair.splitting]});
    }
    joined.baseline = lead.baseline;
    // The derivatives' steps are designed on the first spectrum's sweep; their ladder finds the
    // step the others agree with.
    joined.firstField = lead.firstField;
    joined.fieldStep = lead.fieldStep;
    joined.frequency = lead.frequency;
    joined.makeSimulation = [factories, indices = set.indices, lengths] {
        std::vector<std::unique_ptr<Simulation>> simulations;
        for (const auto& factory : factories) {
            simulations.push_back(factory());
        }
        return std::make_unique<SetSimulation>(std::move(simulations), indices, lengths);
    };
    return set;
}

std::vector<double> memberValues(const SpectrumSet& set, std::size_t member,
                                 std::span<const double> values) {
    std::vector<double> own;
    if (member >= set.indices.size()) {
        return own;
    }
    for (const std::size_t index : set.indices[member]) {
        own.push_back(index < values.size() ? values[index] : 0.0);
    }
    return own;
}

}  // namespace epr::fitting
