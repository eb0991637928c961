#include "spinsystem/spinsystem_parameters.hpp"

#include <cmath>

#include "spinsystem/nuclear_variants.hpp"
#include "spinsystem/spinsystem_ids.hpp"

namespace epr::spinsystem {

namespace {

using Record = SpinSystemParameters;
using Parameter = ParameterDescription<Record>;

constexpr int kFieldCode = 82;  // 8 wide, 2 decimals
constexpr int kGCode = 74;
constexpr int kSmallCode = 72;
constexpr int kSpinCode = 31;
constexpr int kCountWidth = 2;
constexpr int kPointsWidth = 4;

// Values from Low to High are kept, others refused (the field keeps its previous value).
template <double Low, double High>
Coerced within(double typed, double previous) {
    return typed >= Low && typed <= High ? Coerced{typed} : Coerced{previous, Coercion::refused};
}

Coerced spinRule(double typed, double previous) {
    const double twice = 2.0 * typed;
    return typed >= 0.5 && typed <= 4.5 && twice == std::round(twice)
               ? Coerced{typed}
               : Coerced{previous, Coercion::refused};
}

constexpr ParameterChoice kLineShapes[] = {
    {"gaussian", 0, 0.0, "Gaussian"},
    {"lorentzian", 0, 1.0, "Lorentzian"},
    {"voigt", 0, 2.0, "Voigt"},
};
constexpr ParameterChoice kSweeps[] = {
    {"field", 0, 0.0, "field sweep"},
    {"frequency", 0, 1.0, "frequency sweep"},
};
constexpr ParameterChoice kModes[] = {
    {"normal", 0, 0.0, "normal (B1 \u27c2 B0)"},
    {"parallel", 0, 1.0, "parallel (B1 \u2225 B0)"},
};
constexpr ParameterChoice kHarmonics[] = {
    {"0", 0, 0.0, "0 (absorption)"},
    {"1", 0, 1.0, "1 (first derivative)"},
    {"2", 0, 2.0, "2 (second derivative)"},
};
constexpr ParameterChoice kOrientations[] = {
    {"powder", 0, 0.0, "powder"},
    {"crystal", 0, 1.0, "crystal (theta, phi)"},
};

constexpr FitBounds kFieldBounds{0.0, 1.0e6};
constexpr FitBounds kFrequencyBounds{1.0, 1.0e7};
constexpr FitBounds kGBounds{0.1, 20.0};
constexpr FitBounds kAngleBounds{-360.0, 360.0};
constexpr FitBounds kCouplingBounds{-1.0e5, 1.0e5};
constexpr FitBounds kWidthBounds{0.0, 1.0e4};

constexpr std::string_view kAngleAllowed = "-360 ... 360 degrees";
constexpr std::string_view kCouplingAllowed = "-100000 ... 100000 MHz";
constexpr std::string_view kWidthAllowed = "0 ... 10000";

Parameter choice(std::string name, std::string meaning, int control, double start,
                 std::span<const ParameterChoice> choices, std::string_view allowed,
                 ParameterAccess<Record> access) {
    return {.name = std::move(name),
            .meaning = std::move(meaning),
            .kind = ParameterKind::choice,
            .controlId = control,
            .start = start,
            .allowed = allowed,
            .choices = choices,
            .access = std::move(access)};
}

// Three principal values or angles with one edit each.
void appendTriple(ParameterTable<Record>& t, std::string name, std::string unit,
                  std::string meaning, bool oneForAll, const Parameter& element,
                  std::function<ParameterAccess<Record>(int)> access, std::span<const int> edits,
                  std::span<const double> starts = {}) {
    appendList<Record>(t,
                       {.name = std::move(name),
                        .unit = std::move(unit),
                        .meaning = std::move(meaning),
                        .list = {.count = 3, .oneForAll = oneForAll}},
                       element, {std::move(access), edits, starts});
}

void appendNucleus(ParameterTable<Record>& t, int slot) {
    const auto k = static_cast<std::size_t>(slot);
    const std::string which = "nucleus " + std::to_string(slot + 1);
    static const std::array<std::array<int, 3>, kNucleusSlots> aEdits = [] {
        std::array<std::array<int, 3>, kNucleusSlots> ids{};
        for (int s = 0; s < kNucleusSlots; ++s) {
            for (int i = 0; i < 3; ++i) {
                ids[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
                    nucleusControl(s, kAOffset + i);
            }
        }
        return ids;
    }();
    static const std::array<std::array<int, 3>, kNucleusSlots> eulerEdits = [] {
        std::array<std::array<int, 3>, kNucleusSlots> ids{};
        for (int s = 0; s < kNucleusSlots; ++s) {
            for (int i = 0; i < 3; ++i) {
                ids[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
                    nucleusControl(s, kAEulerOffset + i);
            }
        }
        return ids;
    }();
    t.push_back(choice(nucleusName(slot, "Isotope"),
                       which + ": isotope (14N, 1H, 55Mn, 63Cu, ...), an element for its natural "
                               "mixture (N, Cu, ...), or none",
                       nucleusControl(slot, kIsotopeOffset), 0.0, isotopeChoices(),
                       "none, an isotope of the nuclear table (14N) or its element (N)",
                       member<Record>([k](auto& r) -> auto& { return r.nuclei[k].isotope; })));
    // Dozens of isotopes: the help names the kind of value rather than every choice.
    t.back().unit = "isotope";
    t.push_back({.name = nucleusName(slot, "Count"),
                 .meaning = which + ": how many equivalent nuclei",
                 .kind = ParameterKind::count,
                 .role = ParameterRole::discrete,
                 .controlId = nucleusControl(slot, kCountOffset),
                 .format = kCountWidth,
                 .start = 1.0,
                 .coerce = within<1.0, static_cast<double>(kMostEquivalentNuclei)>,
                 .allowed = "1 ... 24 nuclei",
                 .access = member<Record>([k](auto& r) -> auto& { return r.nuclei[k].count; })});
    appendTriple(t, nucleusName(slot, "A"), "MHz",
                 which + ": principal values of the hyperfine tensor", true,
                 {.format = kFieldCode,
                  .coerce = within<-1.0e5, 1.0e5>,
                  .allowed = kCouplingAllowed,
                  .bounds = kCouplingBounds},
                 elementAccess<Record>([k](auto& r) -> auto& { return r.nuclei[k].a; }), aEdits[k]);
    appendTriple(t, nucleusName(slot, "AEuler"), "degrees",
                 which + ": Euler angles (z-y-z) of the hyperfine frame", false,
                 {.format = kSmallCode,
                  .coerce = within<-360.0, 360.0>,
                  .allowed = kAngleAllowed,
                  .bounds = kAngleBounds},
                 elementAccess<Record>([k](auto& r) -> auto& { return r.nuclei[k].aEuler; }),
                 eulerEdits[k]);
    t.push_back({.name = nucleusName(slot, "Q"),
                 .unit = "MHz",
                 .meaning = which + ": quadrupole coupling e2qQ/h, axial along the hyperfine z",
                 .controlId = nucleusControl(slot, kQOffset),
                 .format = kFieldCode,
                 .coerce = within<-1.0e5, 1.0e5>,
                 .allowed = kCouplingAllowed,
                 .bounds = kCouplingBounds,
                 .access = member<Record>([k](auto& r) -> auto& { return r.nuclei[k].q; })});
}

ParameterTable<Record> buildTable() {
    ParameterTable<Record> t;
    t.push_back({.name = "S",
                 .meaning = "electron spin",
                 .role = ParameterRole::discrete,
                 .controlId = kSpinEdit,
                 .format = kSpinCode,
                 .start = 0.5,
                 .coerce = spinRule,
                 .allowed = "1/2, 1, 3/2 ... 9/2 (0.5 ... 4.5 in halves)",
                 .access = member<Record>([](auto& r) -> auto& { return r.electronSpin; })});
    appendTriple(t, "g", "", "principal g-values", true,
                 {.role = ParameterRole::gValue,
                  .format = kGCode,
                  .start = 2.0023,
                  .coerce = within<0.1, 20.0>,
                  .allowed = "0.1 ... 20",
                  .bounds = kGBounds},
                 elementAccess<Record>([](auto& r) -> auto& { return r.g; }), kGEdits);
    appendTriple(t, "gEuler", "degrees", "Euler angles (z-y-z) of the g frame", false,
                 {.format = kSmallCode,
                  .coerce = within<-360.0, 360.0>,
                  .allowed = kAngleAllowed,
                  .bounds = kAngleBounds},
                 elementAccess<Record>([](auto& r) -> auto& { return r.gEuler; }), kGEulerEdits);
    t.push_back({.name = "D",
                 .unit = "MHz",
                 .meaning = "axial zero-field splitting (S > 1/2)",
                 .controlId = kDEdit,
                 .format = kFieldCode,
                 .coerce = within<-1.0e6, 1.0e6>,
                 .allowed = "-1000000 ... 1000000 MHz",
                 .bounds = {-1.0e6, 1.0e6},
                 .access = member<Record>([](auto& r) -> auto& { return r.d; })});
    t.push_back({.name = "E",
                 .unit = "MHz",
                 .meaning = "rhombic zero-field splitting (S > 1/2)",
                 .controlId = kEEdit,
                 .format = kFieldCode,
                 .coerce = within<-1.0e6, 1.0e6>,
                 .allowed = "-1000000 ... 1000000 MHz",
                 .bounds = {-1.0e6, 1.0e6},
                 .access = member<Record>([](auto& r) -> auto& { return r.e; })});
    for (int slot = 0; slot < kNucleusSlots; ++slot) {
        appendNucleus(t, slot);
    }
    t.push_back(choice("lineShape", "shape of every line", kLineShapeBox, 0.0, kLineShapes,
                       "gaussian, lorentzian or voigt",
                       member<Record>([](auto& r) -> auto& { return r.lineShape; })));
    t.push_back({.name = "gaussianWidth",
                 .unit = "gauss",
                 .meaning = "Gaussian full width at half height (MHz in a frequency sweep); "
                            "0: none",
                 .controlId = kGaussianWidthEdit,
                 .format = kSmallCode,
                 .coerce = within<0.0, 1.0e4>,
                 .allowed = kWidthAllowed,
                 .bounds = {0.0, 1.0e4},
                 .access = member<Record>([](auto& r) -> auto& { return r.gaussianWidth; })});
    t.push_back({.name = "lorentzianWidth",
                 .unit = "gauss",
                 .meaning = "Lorentzian full width at half height (MHz in a frequency sweep); "
                            "0: none",
                 .controlId = kLorentzianWidthEdit,
                 .format = kSmallCode,
                 .coerce = within<0.0, 1.0e4>,
                 .allowed = kWidthAllowed,
                 .bounds = {0.0, 1.0e4},
                 .access = member<Record>([](auto& r) -> auto& { return r.lorentzianWidth; })});
    appendTriple(t, "hStrain", "MHz",
                 "residual full widths along g's axes (Gaussian, added to every line)", true,
                 {.format = kSmallCode,
                  .coerce = within<0.0, 1.0e5>,
                  .allowed = "0 ... 100000 MHz",
                  .bounds = {0.0, 1.0e5}},
                 elementAccess<Record>([](auto& r) -> auto& { return r.hStrain; }), kHStrainEdits);
    t.push_back(choice("sweep", "what is swept", kSweepBox, 0.0, kSweeps, "field or frequency",
                       member<Record>([](auto& r) -> auto& { return r.sweepKind; })));
    t.push_back({.name = "fieldMin",
                 .unit = "gauss",
                 .meaning = "low end of a field sweep",
                 .role = ParameterRole::experimental,
                 .sweepPart = SweepPart::low,
                 .controlId = kFieldMinEdit,
                 .format = kFieldCode,
                 .start = 3300.0,
                 .coerce = within<0.0, 1.0e6>,
                 .allowed = "0 ... 1000000 gauss",
                 .bounds = kFieldBounds,
                 .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMin; })});
    t.push_back({.name = "fieldMax",
                 .unit = "gauss",
                 .meaning = "high end of a field sweep",
                 .role = ParameterRole::experimental,
                 .sweepPart = SweepPart::high,
                 .controlId = kFieldMaxEdit,
                 .format = kFieldCode,
                 .start = 3480.0,
                 .coerce = within<0.0, 1.0e6>,
                 .allowed = "0 ... 1000000 gauss",
                 .bounds = kFieldBounds,
                 .access = member<Record>([](auto& r) -> auto& { return r.sweep.fieldMax; })});
    t.push_back({.name = "frequency",
                 .unit = "MHz",
                 .meaning = "microwave frequency of a field sweep",
                 .role = ParameterRole::experimental,
                 .sweepPart = SweepPart::fixed,
                 .controlId = kFrequencyEdit,
                 .format = kFieldCode,
                 .start = 9500.0,
                 .coerce = within<1.0, 1.0e7>,
                 .allowed = "1 ... 10000000 MHz",
                 .bounds = kFrequencyBounds,
                 .access = member<Record>([](auto& r) -> auto& { return r.sweep.frequency; })});
    t.push_back(
        {.name = "points",
         .meaning = "points of the spectrum",
         .kind = ParameterKind::count,
         .role = ParameterRole::discrete,
         .controlId = kPointsEdit,
         .format = kPointsWidth,
         .start = 1024.0,
         .coerce = within<static_cast<double>(kFewestPoints), static_cast<double>(kMostPoints)>,
         .allowed = "128 ... 8192 points",
         .access = member<Record>([](auto& r) -> auto& { return r.sweep.pointCount; })});
    t.push_back({.name = "frequencyMin",
                 .unit = "MHz",
                 .meaning = "low end of a frequency sweep",
                 .role = ParameterRole::experimental,
                 .controlId = kFrequencyMinEdit,
                 .format = kFieldCode,
                 .start = 9000.0,
                 .coerce = within<0.0, 1.0e7>,
                 .allowed = "0 ... 10000000 MHz",
                 .bounds = kFrequencyBounds,
                 .access = member<Record>([](auto& r) -> auto& { return r.frequencyMin; })});
    t.push_back({.name = "frequencyMax",
                 .unit = "MHz",
                 .meaning = "high end of a frequency sweep",
                 .role = ParameterRole::experimental,
                 .controlId = kFrequencyMaxEdit,
                 .format = kFieldCode,
                 .start = 10000.0,
                 .coerce = within<0.0, 1.0e7>,
                 .allowed = "0 ... 10000000 MHz",
                 .bounds = kFrequencyBounds,
                 .access = member<Record>([](auto& r) -> auto& { return r.frequencyMax; })});
    t.push_back({.name = "field",
                 .unit = "gauss",
                 .meaning = "static field of a frequency sweep",
                 .role = ParameterRole::experimental,
                 .controlId = kFieldEdit,
                 .format = kFieldCode,
                 .start = 3400.0,
                 .coerce = within<0.0, 1.0e6>,
                 .allowed = "0 ... 1000000 gauss",
                 .bounds = kFieldBounds,
                 .access = member<Record>([](auto& r) -> auto& { return r.field; })});
    t.push_back(choice("mode",
                       "microwave field perpendicular (normal) or parallel to the static field",
                       kModeBox, 0.0, kModes, "normal or parallel",
                       member<Record>([](auto& r) -> auto& { return r.mode; })));
    t.push_back(choice("harmonic", "detected harmonic: 0 absorption, 1 and 2 its derivatives",
                       kHarmonicBox, 1.0, kHarmonics, "0, 1 or 2",
                       member<Record>([](auto& r) -> auto& { return r.harmonic; })));
    t.push_back({.name = "modulation",
                 .unit = "gauss",
                 .meaning = "field modulation, peak to peak (MHz in a frequency sweep); 0: none",
                 .controlId = kModulationEdit,
                 .format = kSmallCode,
                 .coerce = within<0.0, 1.0e4>,
                 .allowed = kWidthAllowed,
                 .bounds = {0.0, 1.0e4},
                 .access = member<Record>([](auto& r) -> auto& { return r.modulation; })});
    t.push_back({.name = "temperature",
                 .unit = "K",
                 .meaning = "temperature of the populations; 0: the high-temperature limit",
                 .controlId = kTemperatureEdit,
                 .format = kSmallCode,
                 .coerce = within<0.0, 1.0e4>,
                 .allowed = "0 ... 10000 K",
                 .bounds = {0.0, 1.0e4},
                 .access = member<Record>([](auto& r) -> auto& { return r.temperature; })});
    t.push_back(choice("orientation", "powder average or one crystal orientation", kOrientationBox,
                       0.0, kOrientations, "powder or crystal",
                       member<Record>([](auto& r) -> auto& { return r.orientation; })));
    t.push_back({.name = "theta",
                 .unit = "degrees",
                 .meaning = "crystal orientation: the field's polar angle in the molecular frame",
                 .controlId = kThetaEdit,
                 .format = kSmallCode,
                 .coerce = within<-360.0, 360.0>,
                 .allowed = kAngleAllowed,
                 .bounds = {0.0, 180.0},
                 .access = member<Record>([](auto& r) -> auto& { return r.theta; })});
    t.push_back({.name = "phi",
                 .unit = "degrees",
                 .meaning = "crystal orientation: the field's azimuth in the molecular frame",
                 .controlId = kPhiEdit,
                 .format = kSmallCode,
                 .coerce = within<-360.0, 360.0>,
                 .allowed = kAngleAllowed,
                 .bounds = {-360.0, 360.0},
                 .access = member<Record>([](auto& r) -> auto& { return r.phi; })});
    return t;
}

}  // namespace

std::string nucleusName(int slot, std::string_view what) {
    return "n" + std::to_string(slot + 1) + std::string(what);
}

const ParameterTable<Record>& spinSystemParameters() {
    static const ParameterTable<Record> table = buildTable();
    return table;
}

}  // namespace epr::spinsystem
