#include "rhombic/pellion_parameters.hpp"

#include "rhombic/pellion_resources.hpp"
#include "shell/field_text.hpp"
#include "shell/powder_parameter.hpp"

namespace epr::rhombic {

namespace {

using Record = PowderParameters;
using Parameter = ParameterDescription<Record>;

constexpr FieldFormatCode kSweepCode = 82;
constexpr FieldFormatCode kGCode = 74;
constexpr FieldFormatCode kWidthCode = 72;
constexpr int kCountWidth = 4;

constexpr FitBounds kFieldBounds{0.0, 1.0e6};
constexpr FitBounds kFrequencyBounds{1.0, 1.0e6};
constexpr FitBounds kGBounds{0.05, 20.0};
constexpr FitBounds kWidthBounds{0.01, 1.0e5};

}  // namespace

const ParameterTable<Record>& pellionParameters() {
    static const ParameterTable<Record> table = {
        {.name = "fieldMin",
         .unit = "gauss",
         .meaning = "low end of the sweep (B-min)",
         .role = ParameterRole::experimental,
         .sweepPart = SweepPart::low,
         .controlId = kFieldMinEdit,
         .format = kSweepCode,
         .start = 2400.0,
         .bounds = kFieldBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMin; })},
        {.name = "fieldMax",
         .unit = "gauss",
         .meaning = "high end of the sweep (B-max)",
         .role = ParameterRole::experimental,
         .sweepPart = SweepPart::high,
         .controlId = kFieldMaxEdit,
         .format = kSweepCode,
         .start = 4400.0,
         .bounds = kFieldBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMax; })},
        {.name = "frequency",
         .unit = "MHz",
         .meaning = "microwave frequency (Freq)",
         .role = ParameterRole::experimental,
         .sweepPart = SweepPart::fixed,
         .controlId = kFrequencyEdit,
         .format = kSweepCode,
         .start = 9500.0,
         .bounds = kFrequencyBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.sweep.frequency; })},
        {.name = "gZ",
         .meaning = "principal g-value along z",
         .role = ParameterRole::gValue,
         .controlId = kGZEdit,
         .format = kGCode,
         .start = 2.05,
         .bounds = kGBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.gZ; })},
        {.name = "gY",
         .meaning = "principal g-value along y",
         .role = ParameterRole::gValue,
         .controlId = kGYEdit,
         .format = kGCode,
         .start = 1.94,
         .bounds = kGBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.gY; })},
        {.name = "gX",
         .meaning = "principal g-value along x",
         .role = ParameterRole::gValue,
         .controlId = kGXEdit,
         .format = kGCode,
         .start = 1.9,
         .bounds = kGBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.gX; })},
        {.name = "widthZ",
         .unit = "gauss",
         .meaning = "half width at half height along z",
         .controlId = kWidthZEdit,
         .format = kWidthCode,
         .start = 15.0,
         .bounds = kWidthBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.widthZ; })},
        {.name = "widthY",
         .unit = "gauss",
         .meaning = "half width at half height along y",
         .controlId = kWidthYEdit,
         .format = kWidthCode,
         .start = 15.0,
         .bounds = kWidthBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.widthY; })},
        {.name = "widthX",
         .unit = "gauss",
         .meaning = "half width at half height along x",
         .controlId = kWidthXEdit,
         .format = kWidthCode,
         .start = 15.0,
         .bounds = kWidthBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.widthX; })},
        {.name = "thetaSteps",
         .meaning = "cos(theta) steps of the grid (dim-1), at most 100000",
         .kind = ParameterKind::count,
         .controlId = kThetaStepsEdit,
         .format = kCountWidth,
         .start = 40,
         .coerce = gridStepsRule,
         .allowed = kGridStepsAllowed,
         .gridPartner = "phiSteps",
         .access = member<Record>([](auto& r) -> auto& { return r.thetaSteps; })},
        {.name = "phiSteps",
         .meaning = "phi steps of the grid (dim-2), at most 100000; times thetaSteps at most 1e8",
         .kind = ParameterKind::count,
         .controlId = kPhiStepsEdit,
         .format = kCountWidth,
         .start = 10,
         .coerce = gridStepsRule,
         .allowed = kGridStepsAllowed,
         .gridPartner = "thetaSteps",
         .access = member<Record>([](auto& r) -> auto& { return r.phiSteps; })},
        powderAverageParameter<Record>([](auto& r) -> auto& { return r.powderAverage; }),
    };
    return table;
}

}  // namespace epr::rhombic
