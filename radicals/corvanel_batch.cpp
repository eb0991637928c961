#include "radicals/corvanel_batch.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "radicals/radical_spectrum.hpp"

namespace epr::radicals {

namespace {

using Record = CorvanelState;

void checkTwiceSpin(std::string_view name, int value) {
    batch::requireRange(name, value, 0, kMaxTwiceSpin);
}

void addComponentOne(std::vector<batch::Parameter<Record>>& table) {
    using batch::intParameter;
    using batch::realParameter;
    table.push_back(realParameter<Record>(
        "c1.g", "", "g-value of component 1", [](auto& r) -> auto& { return r.gValue[0]; }));
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(intParameter<Record>(
            "c1.n" + nucleus, "", "twice the spin of nucleus " + nucleus + " (0 ... 9)",
            [k](auto& r) -> auto& { return r.twiceSpin[k]; }, checkTwiceSpin));
    }
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(realParameter<Record>(
            "c1.a" + nucleus, "gauss",
            "isotropic splitting of nucleus " + nucleus, [k](auto& r) -> auto& {
                return r.splitting[k];
            }));
    }
}

void addMixtureComponent(std::vector<batch::Parameter<Record>>& table, std::size_t mixture) {
    using batch::intParameter;
    using batch::realParameter;
    const std::string component = std::to_string(mixture + 2);
    const std::string prefix = "c" + component + ".";
    table.push_back(realParameter<Record>(
        prefix + "g", "", "g-value of component " + component, [mixture](auto& r) -> auto& {
            return r.gValue[mixture + 1];
        }));
    for (std::size_t k = 0; k < kMixtureNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(intParameter<Record>(
            prefix + "n" + nucleus, "", "twice the spin of its nucleus " + nucleus + " (0 ... 9)",
            [ mixture, k ](auto& r) -> auto& { return r.mixtureTwiceSpin[mixture][k]; },
            checkTwiceSpin));
    }
    for (std::size_t k = 0; k < kMixtureNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(realParameter<Record>(
            prefix + "a" + nucleus, "gauss", "isotropic splitting of its nucleus " + nucleus,
            [ mixture, k ](auto& r) -> auto& { return r.mixtureSplitting[mixture][k]; }));
    }
    table.push_back(realParameter<Record>(
        prefix + "ratio", "",
        "weight against component 1 (0: left out)", [mixture](auto& r) -> auto& {
            return r.ratio[mixture];
        }));
}

const std::vector<batch::Parameter<Record>>& parameters() {
    using batch::realParameter;
    static const std::vector<batch::Parameter<Record>> table = [] {
        std::vector<batch::Parameter<Record>> t = {
            realParameter<Record>(
                "fieldMin", "gauss", "low end of the sweep (B-min)",
                [](auto& r) -> auto& { return r.sweep.fieldMin; }),
            realParameter<Record>(
                "fieldMax", "gauss", "high end of the sweep (B-max)",
                [](auto& r) -> auto& { return r.sweep.fieldMax; }),
            realParameter<Record>(
                "frequency", "MHz", "microwave frequency",
                [](auto& r) -> auto& { return r.sweep.frequency; }),
            realParameter<Record>(
                "linewidth", "gauss", "half width at half height of every line",
                [](auto& r) -> auto& { return r.linewidth; }),
        };
        addComponentOne(t);
        for (std::size_t mixture = 0; mixture < kMixtureCount; ++mixture) {
            addMixtureComponent(t, mixture);
        }
        return t;
    }();
    return table;
}

constexpr batch::Simulator<Record> kSimulator{
    "corvanel",
    "  Isotropic radical spectrum: component 1 with up to eight nuclei, components 2 ... 4\n"
    "  with two nuclei each, added with their ratios. Spins are given as twice the spin.",
    parameters,
    [](Record& r) { radicalSpectrum(r); },
    &Record::simulatedTrace,
    &Record::experimentalTrace,
};

}  // namespace

const batch::Program& corvanelBatch() {
    static const batch::Program program{
        "corvanel", "isotropic radical multiplets and mixtures of up to four radicals",
        [](std::span<const std::string_view> arguments, std::ostream& out) {
            return batch::runSimulator(kSimulator, arguments, out);
        },
        [](std::ostream& out) { batch::printSimulatorHelp(kSimulator, out); }};
    return program;
}

}  // namespace epr::radicals
