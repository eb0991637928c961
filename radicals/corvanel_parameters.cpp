#include "radicals/corvanel_parameters.hpp"

#include <string>

#include "radicals/corvanel_resources.hpp"
#include "shell/field_text.hpp"

namespace epr::radicals {

namespace {

using Record = CorvanelState;

constexpr FieldFormatCode kSweepCode = 82;
constexpr FieldFormatCode kValueCode = 74;

constexpr FitBounds kFieldBounds{0.0, 1.0e6};
constexpr FitBounds kFrequencyBounds{1.0, 1.0e6};
constexpr FitBounds kGBounds{0.05, 20.0};
constexpr FitBounds kWidthBounds{0.01, 1.0e4};
constexpr FitBounds kSplittingBounds{-1.0e4, 1.0e4};
constexpr FitBounds kRatioBounds{0.0, 1.0e6};
// A spin is the position of its up-down.
constexpr FitBounds kSpinRange{kSpinLow, kSpinHigh};

ParameterDescription<Record> gValue(std::size_t component, int id) {
    const std::string number = std::to_string(component + 1);
    return {
        .name = "c" + number + ".g",
        .meaning = "g-value of component " + number,
        .role = ParameterRole::gValue,
        .controlId = id,
        .format = kValueCode,
        .start = 2.0,
        .bounds = kGBounds,
        .access = member<Record>([component](auto& r) -> auto& { return r.gValue[component]; })};
}

template <class Member>
ParameterDescription<Record> spin(const std::string& name, const std::string& meaning, int upDown,
                                  Member accessor) {
    return {.name = name,
            .meaning = meaning,
            .kind = ParameterKind::position,
            .controlId = upDown,
            .start = 0,
            .bounds = kSpinRange,
            .access = member<Record>(accessor)};
}

template <class Member>
ParameterDescription<Record> splitting(const std::string& name, const std::string& meaning,
                                       int edit, Member accessor) {
    return {.name = name,
            .unit = "gauss",
            .meaning = meaning,
            .controlId = edit,
            .format = kValueCode,
            .start = 0.0,
            .bounds = kSplittingBounds,
            .access = member<Record>(accessor)};
}

void addComponentOne(ParameterTable<Record>& table) {
    table.push_back(gValue(0, kGValueEdits[0]));
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(spin(
            "c1.n" + nucleus, "twice the spin of nucleus " + nucleus + " (0 ... 9)",
            kComponentOneNuclei[k].spinUpDown, [k](auto& r) -> auto& { return r.twiceSpin[k]; }));
    }
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(splitting(
            "c1.a" + nucleus, "isotropic splitting of nucleus " + nucleus,
            kComponentOneNuclei[k].splittingEdit, [k](auto& r) -> auto& {
                return r.splitting[k];
            }));
    }
}

void addMixtureComponent(ParameterTable<Record>& table, std::size_t mixture) {
    const std::string prefix = "c" + std::to_string(mixture + 2) + ".";
    const auto& nuclei = kMixtureNucleiControls[mixture];
    table.push_back(gValue(mixture + 1, kGValueEdits[mixture + 1]));
    for (std::size_t k = 0; k < kMixtureNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(spin(
            prefix + "n" + nucleus, "twice the spin of its nucleus " + nucleus + " (0 ... 9)",
            nuclei[k].spinUpDown,
            [ mixture, k ](auto& r) -> auto& { return r.mixtureTwiceSpin[mixture][k]; }));
    }
    for (std::size_t k = 0; k < kMixtureNuclei; ++k) {
        const std::string nucleus = std::to_string(k + 1);
        table.push_back(splitting(
            prefix + "a" + nucleus, "isotropic splitting of its nucleus " + nucleus,
            nuclei[k].splittingEdit,
            [ mixture, k ](auto& r) -> auto& { return r.mixtureSplitting[mixture][k]; }));
    }
    table.push_back(
        {.name = prefix + "ratio",
         .meaning = "weight against component 1 (0: left out)",
         .controlId = kRatioEdits[mixture],
         .format = kValueCode,
         .start = 0.0,
         .bounds = kRatioBounds,
         .access = member<Record>([mixture](auto& r) -> auto& { return r.ratio[mixture]; })});
}

}  // namespace

const ParameterTable<Record>& corvanelParameters() {
    static const ParameterTable<Record> table = [] {
        ParameterTable<Record> t = {
            {.name = "fieldMin",
             .unit = "gauss",
             .meaning = "low end of the sweep (B-min)",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::low,
             .controlId = kFieldMinEdit,
             .format = kSweepCode,
             .start = 3300.0,
             .bounds = kFieldBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMin; })},
            {.name = "fieldMax",
             .unit = "gauss",
             .meaning = "high end of the sweep (B-max)",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::high,
             .controlId = kFieldMaxEdit,
             .format = kSweepCode,
             .start = 3500.0,
             .bounds = kFieldBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMax; })},
            {.name = "frequency",
             .unit = "MHz",
             .meaning = "microwave frequency",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::fixed,
             .controlId = kFrequencyEdit,
             .format = kSweepCode,
             .start = 9500.0,
             .bounds = kFrequencyBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.frequency; })},
            {.name = "linewidth",
             .unit = "gauss",
             .meaning = "half width at half height of every line",
             .controlId = kLinewidthEdit,
             .format = kValueCode,
             .start = 2.0,
             .bounds = kWidthBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.linewidth; })},
        };
        addComponentOne(t);
        for (std::size_t mixture = 0; mixture < kMixtureCount; ++mixture) {
            addMixtureComponent(t, mixture);
        }
        return t;
    }();
    return table;
}

}  // namespace epr::radicals
