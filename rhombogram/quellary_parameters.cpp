#include "rhombogram/quellary_parameters.hpp"

#include <cmath>

#include "rhombogram/quellary_resources.hpp"
#include "shell/field_text.hpp"
#include "shell/model_menu.hpp"
#include "shell/powder_parameter.hpp"

namespace epr::rhombogram {

namespace {

using Record = QuellaryState;

constexpr FieldFormatCode kSweepCode = 70;
constexpr FieldFormatCode kLinewidthCode = 41;
constexpr FieldFormatCode kFineCode = 42;
constexpr int kDistributionWidth = 4;
constexpr int kGridWidth = 3;

constexpr FitBounds kFieldBounds{0.0, 1.0e6};
constexpr FitBounds kFrequencyBounds{1.0, 1.0e6};
constexpr FitBounds kGBounds{0.05, 20.0};
constexpr FitBounds kWidthBounds{0.01, 1.0e5};
constexpr FitBounds kRhombicityBounds{0.0, static_cast<double>(kMaxRhombicity)};
constexpr FitBounds kStepBounds{0.0, kLastRhombicityStep};

constexpr ParameterChoice kSpinChoices[] = {
    {"3", kSpin3Radio, 3.0},
    {"5", kSpin5Radio, 5.0},
    {"7", kSpin7Radio, 7.0},
    {"9", kSpin9Radio, 9.0},
};

constexpr ParameterChoice kModeChoices[] = {
    {"relative", kRelativeRadio, static_cast<double>(DistributionMode::relative)},
    {"absolute", kAbsoluteRadio, static_cast<double>(DistributionMode::absolute)},
};

constexpr ParameterChoice kModelChoices[] = {
    {"effective", 0, static_cast<double>(QuellaryModel::effective)},
    {"exact", 0, static_cast<double>(QuellaryModel::exact)},
};

constexpr FieldFormatCode kDValueCode = 74;
constexpr FieldFormatCode kTemperatureCode = 63;
constexpr FitBounds kDValueBounds{-50.0, 50.0};
constexpr FitBounds kTemperatureBounds{0.0, 1000.0};

constexpr std::string_view kFourDigitsAllowed =
    "a whole number in -9999 ... 9999, typed as digits only";

Coerced keptOrRefused(bool kept, double typed, double previous) {
    return kept ? Coerced{typed, Coercion::kept} : Coerced{previous, Coercion::refused};
}

bool withinFourDigits(double typed) {
    return std::fabs(typed) <= kLargestFourDigits;
}

}  // namespace

float rhombicityAtStep(int step) {
    return step == kLastRhombicityStep ? kMaxRhombicity : static_cast<float>(step) / 1000.0f;
}

Coerced rhombicityRule(double typed, double previous) {
    const float shown = static_cast<float>(typed);
    return keptOrRefused(shown >= 0.0f && shown <= kMaxRhombicity, typed, previous);
}

Coerced frequencyRule(double typed, double previous) {
    return keptOrRefused(typed >= 0.0, typed, previous);
}

Coerced gridCountRule(double typed, double previous) {
    return keptOrRefused(typed >= kSmallestGridCount && typed <= kLargestGridCount, typed,
                         previous);
}

Coerced standardDeviationRule(double typed, double previous) {
    return keptOrRefused(withinFourDigits(typed), typed, previous);
}

Coerced distributionStepsRule(double typed, double previous) {
    if (!withinFourDigits(typed)) {
        return {previous, Coercion::refused};
    }
    const double steps = distributionStepCount(static_cast<int>(typed));
    return {steps, steps == typed ? Coercion::kept : Coercion::adjusted};
}

Coerced temperatureRule(double typed, double previous) {
    return keptOrRefused(typed >= 0.0, typed, previous);
}

bool readsIntegerText(const ParameterDescription<QuellaryState>& parameter) {
    return parameter.controlId == kStandardDeviationEdit ||
           parameter.controlId == kDistributionStepsEdit;
}

bool isIncreasingSweep(float fieldMin, float fieldMax) {
    return fieldMax > fieldMin;
}

const ParameterTable<Record>& quellaryParameters() {
    static const ParameterTable<Record> table = {
        {.name = "twoS",
         .meaning = "twice the spin: 3, 5, 7 or 9 (S = 3/2 ... 9/2)",
         .kind = ParameterKind::choice,
         .start = 3.0,
         .allowed = "3, 5, 7 or 9",
         .choices = kSpinChoices,
         .access = member<Record>([](auto& r) -> auto& { return r.twoS; })},
        {.name = "distributionMode",
         .meaning = "relative (0/00) or absolute (ABS) spread of E/D",
         .kind = ParameterKind::choice,
         .start = static_cast<double>(DistributionMode::relative),
         .allowed = "relative or absolute",
         .choices = kModeChoices,
         .access = member<Record>([](auto& r) -> auto& { return r.distributionMode; })},
        {.name = "rhombicity",
         .meaning = "E/D, 0 ... 1/3, set without the up-down (RHOMBICITY)",
         .start = 0.0,
         .coerce = rhombicityRule,
         .allowed = "0 ... 1/3",
         .bounds = kRhombicityBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.rhombicity; })},
        {.name = "rhombicityStep",
         .meaning = "the up-down's step: E/D = n/1000, exactly 1/3 at 334",
         .kind = ParameterKind::position,
         .controlId = kRhombicityUpDown,
         .start = 0.0,
         .bounds = kStepBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.rhombicityStep; })},
        {.name = "standardDeviation",
         .unit = "per mille",
         .meaning = "spread of the distribution (stand. dev.), its sign ignored",
         .kind = ParameterKind::count,
         .controlId = kStandardDeviationEdit,
         .format = kDistributionWidth,
         .start = 50.0,
         .coerce = standardDeviationRule,
         .allowed = kFourDigitsAllowed,
         .access = {
             [](const Record& r) { return static_cast<double>(r.standardDeviation); },
             [](Record& r, double value) { setStandardDeviation(r, static_cast<int>(value)); }}},
        {.name = "distributionSteps",
         .meaning = "distribution steps (nr of steps), made odd and at least 3",
         .kind = ParameterKind::count,
         .controlId = kDistributionStepsEdit,
         .format = kDistributionWidth,
         .start = 51.0,
         .coerce = distributionStepsRule,
         .allowed = kFourDigitsAllowed,
         .adjustment = "the distribution takes an odd number of steps, at least 3",
         .access = member<Record>([](auto& r) -> auto& { return r.distributionSteps; })},
        {.name = "linewidth",
         .unit = "gauss",
         .meaning = "line width W (Linewidth(G)), taken as the g width and again as the "
                    "residual width: a line's half width at half height is sqrt(2) x W "
                    "(21.2 G for 15)",
         .controlId = kLinewidthEdit,
         .format = kLinewidthCode,
         .start = 15.0,
         .bounds = kWidthBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.linewidth; })},
        {.name = "frequency",
         .unit = "MHz",
         .meaning = "microwave frequency (Freq)",
         .role = ParameterRole::experimental,
         .sweepPart = SweepPart::fixed,
         .controlId = kFrequencyEdit,
         .format = kSweepCode,
         .start = 9400.0,
         .coerce = frequencyRule,
         .allowed = "0 or more",
         .bounds = kFrequencyBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.sweep.frequency; })},
        {.name = "fieldMin",
         .unit = "gauss",
         .meaning = "low end of the sweep (Bmin)",
         .role = ParameterRole::experimental,
         .sweepPart = SweepPart::low,
         .controlId = kFieldMinEdit,
         .format = kSweepCode,
         .start = 0.0,
         .bounds = kFieldBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMin; })},
        {.name = "fieldMax",
         .unit = "gauss",
         .meaning = "high end of the sweep (Bmax)",
         .role = ParameterRole::experimental,
         .sweepPart = SweepPart::high,
         .controlId = kFieldMaxEdit,
         .format = kSweepCode,
         .start = 5000.0,
         .bounds = kFieldBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMax; })},
        {.name = "blowUp",
         .meaning = "peak-to-peak of the simulated spectrum (blow up)",
         .role = ParameterRole::display,
         .controlId = kBlowUpEdit,
         .format = kFineCode,
         .start = 1.0,
         .access = member<Record>([](auto& r) -> auto& { return r.blowUp; })},
        {.name = "gReal",
         .meaning = "isotropic real g-value (g-real)",
         .role = ParameterRole::gValue,
         .controlId = kGRealEdit,
         .format = kFineCode,
         .start = 2.0,
         .bounds = kGBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.gReal; })},
        {.name = "stepZ",
         .meaning = "polar rings of the orientation grid (step-z), 1 ... 999",
         .kind = ParameterKind::count,
         .controlId = kStepZEdit,
         .format = kGridWidth,
         .start = 200.0,
         .coerce = gridCountRule,
         .allowed = "a whole number in 1 ... 999",
         .access = member<Record>([](auto& r) -> auto& { return r.stepZ; })},
        {.name = "stepXY",
         .meaning = "intensity weight of each ring (step-xy), 1 ... 999",
         .kind = ParameterKind::count,
         .controlId = kStepXYEdit,
         .format = kGridWidth,
         .start = 40.0,
         .coerce = gridCountRule,
         .allowed = "a whole number in 1 ... 999",
         .access = member<Record>([](auto& r) -> auto& { return r.stepXY; })},
        {.name = std::string(kModelName),
         .meaning = "effective: the doublets' effective g-values at D = 100 cm-1, each doublet "
                    "weighing 1; exact: the spin Hamiltonian with dValue diagonalised at every "
                    "field, all transitions with their Boltzmann weights at the temperature, "
                    "each an isotropic line of half width sqrt(2) x linewidth (stepZ and "
                    "stepXY apply to the effective model only) (Options > Exact (matrix) model)",
         .kind = ParameterKind::choice,
         .start = static_cast<double>(QuellaryModel::effective),
         .allowed = "effective or exact",
         .choices = kModelChoices,
         .access = member<Record>([](auto& r) -> auto& { return r.model; })},
        {.name = "dValue",
         .unit = "cm-1",
         .meaning = "exact model: the zero-field splitting D (D-value); E = rhombicity x D",
         .controlId = kDValueEdit,
         .format = kDValueCode,
         .start = static_cast<double>(kExactStartD),
         .bounds = kDValueBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.exactD; })},
        {.name = "temperature",
         .unit = "K",
         .meaning = "exact model: the temperature of the Boltzmann populations (0: equal "
                    "populations)",
         .controlId = kTemperatureEdit,
         .format = kTemperatureCode,
         .start = 0.0,
         .coerce = temperatureRule,
         .allowed = "0 or more",
         .bounds = kTemperatureBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.temperature; })},
        powderAverageParameter<Record>([](auto& r) -> auto& { return r.powderAverage; }),
    };
    return table;
}

}  // namespace epr::rhombogram
