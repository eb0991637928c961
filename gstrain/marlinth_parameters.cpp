#include "gstrain/marlinth_parameters.hpp"

#include <string>

#include "gstrain/marlinth_resources.hpp"
#include "shell/field_text.hpp"
#include "shell/powder_parameter.hpp"

namespace epr::gstrain {

namespace {

using Record = MarlinthParameters;

constexpr FieldFormatCode kSweepCode = 82;
constexpr FieldFormatCode kSpeciesCode = 74;
constexpr FieldFormatCode kResidualCode = 74;
constexpr FieldFormatCode kDisplayCode = 72;
constexpr int kStepsWidth = 4;

constexpr FitBounds kFieldBounds{kLowestFieldMin, 1.0e6};
constexpr FitBounds kFrequencyBounds{1.0, 1.0e6};
constexpr FitBounds kGBounds{0.05, 20.0};
constexpr FitBounds kStrainBounds{0.0, 1.0};
constexpr FitBounds kOffDiagonalBounds{-1.0, 1.0};
constexpr FitBounds kRatioBounds{0.0, 1.0e6};

// One real member of a species, in the order of its field ids.
struct SpeciesField {
    const char* name;
    const char* meaning;
    float StrainComponent::*member;
    FitBounds bounds;
    ParameterRole role = ParameterRole::physical;
};

constexpr SpeciesField kSpeciesFields[kSpeciesFieldCount] = {
    {"gX", "principal g-value along x (g-x)", &StrainComponent::gX, kGBounds,
     ParameterRole::gValue},
    {"gY", "principal g-value along y (g-y)", &StrainComponent::gY, kGBounds,
     ParameterRole::gValue},
    {"gZ", "principal g-value along z (g-z)", &StrainComponent::gZ, kGBounds,
     ParameterRole::gValue},
    {"wXX", "g-strain W-xx, g units", &StrainComponent::wXX, kStrainBounds},
    {"wYY", "g-strain W-yy, g units", &StrainComponent::wYY, kStrainBounds},
    {"wZZ", "g-strain W-zz, g units", &StrainComponent::wZZ, kStrainBounds},
    {"wXY", "g-strain w-xy, g units (skews the pattern)", &StrainComponent::wXY,
     kOffDiagonalBounds},
    {"wXZ", "g-strain w-xz, g units (skews the pattern)", &StrainComponent::wXZ,
     kOffDiagonalBounds},
    {"wYZ", "g-strain w-yz, g units (skews the pattern)", &StrainComponent::wYZ,
     kOffDiagonalBounds},
    {"ratio", "intensity of the species in the sum", &StrainComponent::ratio, kRatioBounds},
};

void addSpecies(ParameterTable<Record>& table, std::size_t k) {
    const std::string number = std::to_string(k + 1);
    const std::string prefix = "s" + number + ".";
    const StrainComponent start = defaultSpecies()[k];
    for (std::size_t f = 0; f < kSpeciesFieldCount; ++f) {
        const SpeciesField& field = kSpeciesFields[f];
        const auto value = field.member;
        table.push_back({.name = prefix + field.name,
                         .meaning = field.meaning,
                         .role = field.role,
                         .controlId = kFirstSpeciesField[k] + static_cast<int>(f),
                         .format = kSpeciesCode,
                         .start = start.*value,
                         .bounds = field.bounds,
                         .access = member<Record>(
                             [ k, value ](auto& r) -> auto& { return r.species[k].*value; })});
    }
    table.push_back(
        {.name = prefix + "enabled",
         .meaning = "species " + number + " takes part (comp-" + number + ")",
         .kind = ParameterKind::flag,
         .controlId = kSpeciesBox[k],
         .start = static_cast<double>(start.enabled),
         .access = member<Record>([k](auto& r) -> auto& { return r.species[k].enabled; })});
}

}  // namespace

Coerced fieldMinRule(double typed, double) {
    return typed < kLowestFieldMin ? Coerced{kLowestFieldMin, Coercion::adjusted}
                                   : Coerced{typed, Coercion::kept};
}

const ParameterTable<MarlinthParameters>& marlinthParameters() {
    static const ParameterTable<Record> table = [] {
        ParameterTable<Record> t = {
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
            {.name = "fieldMin",
             .unit = "gauss",
             .meaning = "low end of the sweep (B - min); below 100 counts as 100",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::low,
             .controlId = kFieldMinEdit,
             .format = kSweepCode,
             .start = 2400.0,
             .coerce = fieldMinRule,
             .adjustment = "the sweep starts at 100 G or more",
             .bounds = kFieldBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMin; })},
            {.name = "fieldMax",
             .unit = "gauss",
             .meaning = "high end of the sweep (B - max)",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::high,
             .controlId = kFieldMaxEdit,
             .format = kSweepCode,
             .start = 4400.0,
             .bounds = kFieldBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMax; })},
            {.name = "thetaSteps",
             .meaning = "cos(theta) rows over the whole sphere (cosTheta), at most 100000",
             .kind = ParameterKind::count,
             .controlId = kThetaStepsEdit,
             .format = kStepsWidth,
             .start = 100,
             .coerce = gridStepsRule,
             .allowed = kGridStepsAllowed,
             .gridPartner = "phiSteps",
             .access = member<Record>([](auto& r) -> auto& { return r.thetaSteps; })},
            {.name = "phiSteps",
             .meaning =
                 "phi steps per row, made odd by going one lower (Phi), at most 100000; times "
                 "thetaSteps at most 1e8",
             .kind = ParameterKind::count,
             .controlId = kPhiStepsEdit,
             .format = kStepsWidth,
             .start = 100,
             .coerce = gridStepsRule,
             .allowed = kGridStepsAllowed,
             .gridPartner = "thetaSteps",
             .access = member<Record>([](auto& r) -> auto& { return r.phiSteps; })},
            powderAverageParameter<Record>([](auto& r) -> auto& { return r.powderAverage; }),
            {.name = "residualWidth",
             .unit = "g",
             .meaning = "residual broadening w-0, at least one grid step",
             .controlId = kResidualWidthEdit,
             .format = kResidualCode,
             .start = 0.0,
             .bounds = {0.0, 1.0},
             .access = member<Record>([](auto& r) -> auto& { return r.residualWidth; })},
        };
        for (std::size_t k = 0; k < kSpeciesCount; ++k) {
            addSpecies(t, k);
        }
        t.push_back({.name = "plotBlowup",
                     .meaning = "every trace drawn times this (blowup)",
                     .role = ParameterRole::display,
                     .controlId = kBlowupEdit,
                     .format = kDisplayCode,
                     .start = 1.0,
                     .access = member<Record>([](auto& r) -> auto& { return r.plotBlowup; })});
        t.push_back({.name = "plotOffset",
                     .meaning = "and shifted by this (offset)",
                     .role = ParameterRole::display,
                     .controlId = kOffsetEdit,
                     .format = kDisplayCode,
                     .start = 0.0,
                     .access = member<Record>([](auto& r) -> auto& { return r.plotOffset; })});
        return t;
    }();
    return table;
}

}  // namespace epr::gstrain
