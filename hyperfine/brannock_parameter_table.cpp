#include "hyperfine/brannock_parameter_table.hpp"

#include <array>
#include <string>

#include "hyperfine/brannock_resources.hpp"
#include "shell/field_text.hpp"
#include "shell/model_menu.hpp"
#include "shell/powder_parameter.hpp"

namespace epr::hyperfine {

namespace {

using Record = BrannockParameters;
using Parameter = ParameterDescription<Record>;

constexpr FieldFormatCode kSweepCode = 82;
constexpr FieldFormatCode kSpinCode = 31;
constexpr FieldFormatCode kGCode = 74;
constexpr FieldFormatCode kTensorCode = 72;
constexpr FieldFormatCode kIntensityCode = 74;
constexpr FieldFormatCode kDisplayCode = 72;
constexpr int kCountWidth = 2;
constexpr int kStepsWidth = 4;

constexpr FitBounds kFieldBounds{0.0, 1.0e6};
constexpr FitBounds kFrequencyBounds{1.0, 1.0e6};
// A fit searches within what a metal ion with S = 1/2 can have. A half width below half a
// gauss is narrower than any metal line and than the points of a sweep wide enough for one; it
// would also ask the converged average for hundreds of times the orientations.
constexpr FitBounds kGBounds{1.0, 4.0};
constexpr FitBounds kWidthBounds{0.5, 1.0e3};
constexpr FitBounds kSplittingBounds{0.0, 2.0e3};
constexpr FitBounds kStrainBounds{-1.0e3, 1.0e3};
constexpr FitBounds kIntensityBounds{0.0, 1.0e6};

constexpr FitBounds kNuclearGBounds{-10.0, 10.0};

constexpr ParameterChoice kModelChoices[] = {
    {"second-order", 0, static_cast<double>(BrannockModel::secondOrder)},
    {"exact", 0, static_cast<double>(BrannockModel::exact)},
};

constexpr float kValidSpins[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f};
constexpr std::string_view kSpinsAllowed = "a multiple of 1/2 in 0 ... 9/2";

// A real member of one component, with the control it has in component 1 and 2.
struct ComponentField {
    const char* name;
    const char* unit;
    const char* meaning;
    float ComponentParameters::*member;
    std::array<int, 2> ids;
    FieldFormatCode code;
    double start;
    FitBounds bounds;
    CoercionRule coerce = nullptr;
    std::string_view allowed = {};
    ParameterRole role = ParameterRole::physical;
};

const ComponentField kTensorFields[] = {
    {"gZ",
     "",
     "principal g-value along z",
     &ComponentParameters::gZ,
     {1014, 1036},
     kGCode,
     2.0,
     kGBounds,
     nullptr,
     {},
     ParameterRole::gValue},
    {"gY",
     "",
     "principal g-value along y",
     &ComponentParameters::gY,
     {1015, 1037},
     kGCode,
     2.0,
     kGBounds,
     nullptr,
     {},
     ParameterRole::gValue},
    {"gX",
     "",
     "principal g-value along x",
     &ComponentParameters::gX,
     {1016, 1038},
     kGCode,
     2.0,
     kGBounds,
     nullptr,
     {},
     ParameterRole::gValue},
    {"widthZ",
     "gauss",
     "half width W0 of the lowest-field metal line along z",
     &ComponentParameters::widthZ,
     {1017, 1039},
     kTensorCode,
     15.0,
     kWidthBounds},
    {"widthY",
     "gauss",
     "half width W0 along y",
     &ComponentParameters::widthY,
     {1019, 1040},
     kTensorCode,
     15.0,
     kWidthBounds},
    {"widthX",
     "gauss",
     "half width W0 along x",
     &ComponentParameters::widthX,
     {1020, 1041},
     kTensorCode,
     15.0,
     kWidthBounds},
    {"metalAZ",
     "gauss",
     "metal hyperfine splitting along z (below 0.001 counts as 0.001)",
     &ComponentParameters::metalAZ,
     {1021, 1042},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"metalAY",
     "gauss",
     "metal hyperfine splitting along y",
     &ComponentParameters::metalAY,
     {1022, 1043},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"metalAX",
     "gauss",
     "metal hyperfine splitting along x",
     &ComponentParameters::metalAX,
     {1023, 1044},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"asymBZ",
     "",
     "A-strain: width change per unit of mI along z",
     &ComponentParameters::asymBZ,
     {1024, 1045},
     kTensorCode,
     0.0,
     kStrainBounds},
    {"asymBY",
     "",
     "A-strain: width change per unit of mI along y",
     &ComponentParameters::asymBY,
     {1025, 1046},
     kTensorCode,
     0.0,
     kStrainBounds},
    {"asymBX",
     "",
     "A-strain: width change per unit of mI along x",
     &ComponentParameters::asymBX,
     {1026, 1047},
     kTensorCode,
     0.0,
     kStrainBounds},
    {"asymCZ",
     "",
     "A-strain: width change times mI^2 - I^2 along z",
     &ComponentParameters::asymCZ,
     {1027, 1048},
     kTensorCode,
     0.0,
     kStrainBounds},
    {"asymCY",
     "",
     "A-strain: width change times mI^2 - I^2 along y",
     &ComponentParameters::asymCY,
     {1028, 1049},
     kTensorCode,
     0.0,
     kStrainBounds},
    {"asymCX",
     "",
     "A-strain: width change times mI^2 - I^2 along x",
     &ComponentParameters::asymCX,
     {1029, 1050},
     kTensorCode,
     0.0,
     kStrainBounds},
    {"ligandAZ",
     "gauss",
     "splitting of the equivalent ligands along z",
     &ComponentParameters::ligandAZ,
     {1030, 1051},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"ligandAY",
     "gauss",
     "splitting of the equivalent ligands along y",
     &ComponentParameters::ligandAY,
     {1031, 1052},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"ligandAX",
     "gauss",
     "splitting of the equivalent ligands along x",
     &ComponentParameters::ligandAX,
     {1032, 1053},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"extraAZ",
     "gauss",
     "splitting of the extra ligand along z",
     &ComponentParameters::extraAZ,
     {1033, 1054},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"extraAY",
     "gauss",
     "splitting of the extra ligand along y",
     &ComponentParameters::extraAY,
     {1034, 1055},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"extraAX",
     "gauss",
     "splitting of the extra ligand along x",
     &ComponentParameters::extraAX,
     {1035, 1056},
     kTensorCode,
     0.0,
     kSplittingBounds},
    {"metalSpin",
     "",
     "metal nuclear spin I (0, 1/2, ... 9/2)",
     &ComponentParameters::metalSpin,
     {kMetalSpinEdit1, kMetalSpinEdit2},
     kSpinCode,
     0.0,
     {},
     spinRule,
     kSpinsAllowed,
     ParameterRole::discrete},
    {"ligandSpin",
     "",
     "nuclear spin of each equivalent ligand (0, 1/2, ... 9/2)",
     &ComponentParameters::ligandSpin,
     {kLigandSpinEdit1, kLigandSpinEdit2},
     kSpinCode,
     0.0,
     {},
     spinRule,
     kSpinsAllowed,
     ParameterRole::discrete},
    {"extraSpin",
     "",
     "nuclear spin of the extra ligand (0, 1/2, ... 9/2)",
     &ComponentParameters::extraSpin,
     {kExtraSpinEdit1, kExtraSpinEdit2},
     kSpinCode,
     0.0,
     {},
     spinRule,
     kSpinsAllowed,
     ParameterRole::discrete},
};

// Component 1 always enters with weight 1; its field is read-only.
Coerced firstIntensityRule(double typed, double) {
    return {1.0, typed == 1.0 ? Coercion::kept : Coercion::refused};
}

void addComponent(ParameterTable<Record>& table, std::size_t k) {
    const std::string prefix = "c" + std::to_string(k + 1) + ".";
    for (const ComponentField& f : kTensorFields) {
        const auto field = f.member;
        table.push_back({.name = prefix + f.name,
                         .unit = f.unit,
                         .meaning = f.meaning,
                         .role = f.role,
                         .controlId = f.ids[k],
                         .format = f.code,
                         .start = f.start,
                         .coerce = f.coerce,
                         .allowed = f.allowed,
                         .bounds = f.bounds,
                         .access = member<Record>(
                             [ k, field ](auto& r) -> auto& { return r.components[k].*field; })});
    }
    table.push_back(
        {.name = prefix + "ligandCount",
         .meaning = "number of equivalent ligands (0 ... 6)",
         .kind = ParameterKind::count,
         .controlId = k == 0 ? kLigandCountEdit1 : kLigandCountEdit2,
         .format = kCountWidth,
         .start = 0,
         .coerce = ligandCountRule,
         .allowed = "a whole number in 0 ... 6",
         .access = member<Record>([k](auto& r) -> auto& { return r.components[k].ligandCount; })});
    table.push_back({.name = prefix + "naturalAbundance",
                     .meaning = "natural isotope mixture of Cu, Mo or W (nat Cu/Mo/W)",
                     .kind = ParameterKind::flag,
                     .controlId = k == 0 ? kNaturalAbundanceBox1 : kNaturalAbundanceBox2,
                     .start = 0,
                     .access = member<Record>([k](auto& r) -> auto& {
                         return r.components[k].naturalAbundance;
                     })});
    table.push_back({.name = prefix + "relativeIntensity",
                     .meaning = k == 0 ? "always 1" : "weight of component 2 (0: not computed)",
                     .role = k == 0 ? ParameterRole::constant : ParameterRole::physical,
                     .controlId = k == 0 ? kRelativeIntensityEdit1 : kRelativeIntensityEdit2,
                     .format = kIntensityCode,
                     .start = k == 0 ? 1.0 : 0.0,
                     .coerce = k == 0 ? firstIntensityRule : nullptr,
                     .allowed = k == 0 ? "1: component 1 always enters with intensity 1" : "",
                     .bounds = kIntensityBounds,
                     .access = member<Record>([k](auto& r) -> auto& {
                         return r.components[k].relativeIntensity;
                     })});
    table.push_back(
        {.name = prefix + "metalNuclearG",
         .meaning = "exact model: g_n of the metal nucleus without nat Cu/Mo/W (0: no nuclear "
                    "Zeeman term; the mixture takes 65Cu and 63Cu, 95Mo or 183W's own)",
         .controlId = k == 0 ? kMetalNuclearGEdit1 : kMetalNuclearGEdit2,
         .format = kGCode,
         .start = 0.0,
         .bounds = kNuclearGBounds,
         .access =
             member<Record>([k](auto& r) -> auto& { return r.components[k].metalNuclearG; })});
}

}  // namespace

Coerced spinRule(double typed, double) {
    for (const float valid : kValidSpins) {
        if (typed == static_cast<double>(valid)) {
            return {typed, Coercion::kept};
        }
    }
    return {0.0, Coercion::refused};
}

Coerced ligandCountRule(double typed, double) {
    const bool inRange = typed >= 0.0 && typed <= kMaxLigandCount;
    return inRange ? Coerced{typed, Coercion::kept} : Coerced{0.0, Coercion::refused};
}

TracePlacement brannockPlacement(const BrannockParameters& p) {
    return p.model == BrannockModel::exact ? TracePlacement::onSweep : kBrannockPlacement;
}

bool isSpinParameter(const ParameterDescription<BrannockParameters>& parameter) {
    return parameter.coerce == spinRule;
}

const ParameterTable<Record>& brannockParameters() {
    static const ParameterTable<Record> table = [] {
        ParameterTable<Record> t = {
            {.name = "fieldMin",
             .unit = "gauss",
             .meaning = "low end of the sweep (Bmin)",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::low,
             .controlId = kFieldMinEdit,
             .format = kSweepCode,
             .start = 2400.0,
             .bounds = kFieldBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMin; })},
            {.name = "fieldMax",
             .unit = "gauss",
             .meaning = "high end of the sweep (Bmax)",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::high,
             .controlId = kFieldMaxEdit,
             .format = kSweepCode,
             .start = 4400.0,
             .bounds = kFieldBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMax; })},
            {.name = "frequency",
             .unit = "MHz",
             .meaning = "microwave frequency (Freq.)",
             .role = ParameterRole::experimental,
             .sweepPart = SweepPart::fixed,
             .controlId = kFrequencyEdit,
             .format = kSweepCode,
             .start = 9500.0,
             .bounds = kFrequencyBounds,
             .access = member<Record>([](auto& r) -> auto& { return r.sweep.frequency; })},
            {.name = "thetaSteps",
             .meaning = "cos(theta) steps of the grid, at most 100000",
             .kind = ParameterKind::count,
             .controlId = kThetaStepsEdit,
             .format = kStepsWidth,
             .start = 100,
             .coerce = gridStepsRule,
             .allowed = kGridStepsAllowed,
             .gridPartner = "phiSteps",
             .access = member<Record>([](auto& r) -> auto& { return r.thetaSteps; })},
            {.name = "phiSteps",
             .meaning = "phi steps of the grid, at most 100000; times thetaSteps at most 1e8",
             .kind = ParameterKind::count,
             .controlId = kPhiStepsEdit,
             .format = kStepsWidth,
             .start = 40,
             .coerce = gridStepsRule,
             .allowed = kGridStepsAllowed,
             .gridPartner = "thetaSteps",
             .access = member<Record>([](auto& r) -> auto& { return r.phiSteps; })},
            powderAverageParameter<Record>([](auto& r) -> auto& { return r.powderAverage; }),
            {.name = std::string(kModelName),
             .meaning = "second-order: the metal hyperfine lines to second order; exact: the "
                        "metal ion (S = 1/2 with its nucleus, the nuclear Zeeman term "
                        "included) diagonalised, its lines at their true fields, the ligands "
                        "and A-strain as in the second-order model (Options > Exact (matrix) "
                        "model); the user's A-values are those of 65Cu with nat Cu/Mo/W",
             .kind = ParameterKind::choice,
             .start = static_cast<double>(BrannockModel::secondOrder),
             .allowed = "second-order or exact",
             .choices = kModelChoices,
             .access = member<Record>([](auto& r) -> auto& { return r.model; })},
            {.name = "plotBlowup",
             .meaning = "every trace drawn times this (blowup)",
             .role = ParameterRole::display,
             .controlId = kBlowupEdit,
             .format = kDisplayCode,
             .start = 1.0,
             .access = member<Record>([](auto& r) -> auto& { return r.plotBlowup; })},
            {.name = "plotOffset",
             .meaning = "and shifted by this (offset)",
             .role = ParameterRole::display,
             .controlId = kOffsetEdit,
             .format = kDisplayCode,
             .start = 0.0,
             .access = member<Record>([](auto& r) -> auto& { return r.plotOffset; })},
        };
        addComponent(t, 0);
        addComponent(t, 1);
        return t;
    }();
    return table;
}

}  // namespace epr::hyperfine
