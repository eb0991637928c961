#include "integerspin/dunmerrow_parameters.hpp"

#include "integerspin/dunmerrow_resources.hpp"
#include "shell/field_text.hpp"
#include "shell/powder_parameter.hpp"

namespace epr::integerspin {

namespace {

using Record = DoubletParameters;

constexpr FieldFormatCode kSweepCode = 82;
constexpr FieldFormatCode kGCode = 74;
constexpr FieldFormatCode kSplittingCode = 82;
constexpr int kCountWidth = 4;
// The most negative count the record can hold; a count below one step gives the single row along
// z, so nothing between this and 1 needs refusing.
constexpr double kLowestCount = -2.0e9;

constexpr FitBounds kFieldBounds{0.0, 1.0e6};
constexpr FitBounds kFrequencyBounds{1.0, 1.0e6};
constexpr FitBounds kGBounds{0.05, 40.0};
constexpr FitBounds kSplittingBounds{0.01, 1.0e5};

// The law has no radio buttons: the batch sets it on the record, the window shows it as the check
// mark of the menu entry "Textbook intensity law".
constexpr ParameterChoice kIntensityLawChoices[] = {
    {kOwnLawName, 0, static_cast<double>(IntensityLaw::own)},
    {kTextbookLawName, 0, static_cast<double>(IntensityLaw::textbook)},
};

}  // namespace

Coerced cosThetaStepsRule(double typed, double previous) {
    if (typed >= kLowestCount && typed <= kMaximumCosThetaSteps) {
        return {typed, Coercion::kept};
    }
    return {previous, Coercion::refused};
}

const ParameterTable<Record>& dunmerrowParameters() {
    static const ParameterTable<Record> table = {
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
         .start = 4000.0,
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
        {.name = "gParallel",
         .meaning = "effective g-value along z (g-parallel)",
         .role = ParameterRole::gValue,
         .controlId = kGParallelEdit,
         .format = kGCode,
         .start = 8.3,
         .bounds = kGBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.gParallel; })},
        {.name = "splittingWidth",
         .unit = "gauss",
         .meaning = "width of the zero-field splitting distribution (bnul)",
         .controlId = kSplittingWidthEdit,
         .format = kSplittingCode,
         .start = 400.0,
         .bounds = kSplittingBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.splittingWidth; })},
        {.name = "splittingCentre",
         .unit = "gauss",
         .meaning = "centre of the zero-field splitting distribution (brhom)",
         .controlId = kSplittingCentreEdit,
         .format = kSplittingCode,
         .start = 450.0,
         .bounds = kSplittingBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.splittingCentre; })},
        {.name = "cosThetaSteps",
         .meaning = "steps in cos(theta), at most 100000",
         .kind = ParameterKind::count,
         .controlId = kCosThetaStepsEdit,
         .format = kCountWidth,
         .start = 1000,
         .coerce = cosThetaStepsRule,
         .allowed = "a whole number of no more than 100000 steps",
         .access = member<Record>([](auto& r) -> auto& { return r.cosThetaSteps; })},
        powderAverageParameter<Record>([](auto& r) -> auto& { return r.powderAverage; }),
        {.name = std::string(kIntensityLawName),
         .meaning = "intensity law: the program's own (u Delta^2 P) or a non-Kramers doublet's "
                    "textbook law (u^2 Delta P)",
         .kind = ParameterKind::choice,
         .start = static_cast<double>(IntensityLaw::own),
         .allowed = "specified or textbook",
         .choices = kIntensityLawChoices,
         .access = member<Record>([](auto& r) -> auto& { return r.intensityLaw; })},
    };
    return table;
}

}  // namespace epr::integerspin
