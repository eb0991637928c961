#include "gstrain/marlinth_batch.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gstrain/strain_kernel.hpp"
#include "gstrain/strain_parameters.hpp"

namespace epr::gstrain {

namespace {

using Record = MarlinthParameters;

struct SpeciesField {
    const char* name;
    float StrainComponent::*member;
    const char* meaning;
};

constexpr SpeciesField kSpeciesFields[] = {
    {"gX", &StrainComponent::gX, "principal g-value along x (g-x)"},
    {"gY", &StrainComponent::gY, "principal g-value along y (g-y)"},
    {"gZ", &StrainComponent::gZ, "principal g-value along z (g-z)"},
    {"wXX", &StrainComponent::wXX, "g-strain W-xx, g units"},
    {"wYY", &StrainComponent::wYY, "g-strain W-yy, g units"},
    {"wZZ", &StrainComponent::wZZ, "g-strain W-zz, g units"},
    {"wXY", &StrainComponent::wXY, "g-strain w-xy, g units (skews the pattern)"},
    {"wXZ", &StrainComponent::wXZ, "g-strain w-xz, g units (skews the pattern)"},
    {"wYZ", &StrainComponent::wYZ, "g-strain w-yz, g units (skews the pattern)"},
    {"ratio", &StrainComponent::ratio, "intensity of the species in the sum"},
};

// fieldMin is kept at 100 gauss or above, as its field does: a lower value is stored as 100.
batch::Parameter<Record> fieldMinParameter() {
    const std::string name = "fieldMin";
    return {name, "gauss", "low end of the sweep (B - min); below 100 counts as 100",
            [name](Record& r, std::string_view text) {
                const float v = batch::realValue(name, text);
                r.sweep.fieldMin = v < kLowestFieldMin ? kLowestFieldMin : v;
            },
            [](const Record& r) { return batch::showReal(r.sweep.fieldMin); }};
}

std::vector<batch::Parameter<Record>> makeParameters() {
    using batch::intParameter;
    using batch::realParameter;
    std::vector<batch::Parameter<Record>> table = {
        fieldMinParameter(),
        realParameter<Record>(
            "fieldMax", "gauss", "high end of the sweep (B - max)",
            [](auto& r) -> auto& { return r.sweep.fieldMax; }),
        realParameter<Record>(
            "frequency", "MHz", "microwave frequency",
            [](auto& r) -> auto& { return r.sweep.frequency; }),
        intParameter<Record>(
            "thetaSteps", "", "cos(theta) rows over the whole sphere (cosTheta)",
            [](auto& r) -> auto& { return r.thetaSteps; }),
        intParameter<Record>(
            "phiSteps", "", "phi steps per row, made odd by going one lower (Phi)",
            [](auto& r) -> auto& { return r.phiSteps; }),
        realParameter<Record>(
            "residualWidth", "g", "residual broadening w-0, at least one grid step",
            [](auto& r) -> auto& { return r.residualWidth; }),
    };
    for (std::size_t k = 0; k < kSpeciesCount; ++k) {
        const std::string prefix = "s" + std::to_string(k + 1) + ".";
        for (const SpeciesField& field : kSpeciesFields) {
            const auto member = field.member;
            table.push_back(realParameter<Record>(
                prefix + field.name, "", field.meaning,
                [ k, member ](auto& r) -> auto& { return r.species[k].*member; }));
        }
        table.push_back(batch::switchParameter<Record>(
            prefix + "enabled",
            "species " + std::to_string(k + 1) + " takes part (comp-" + std::to_string(k + 1) + ")",
            [k](auto& r) -> auto& { return r.species[k].enabled; }));
    }
    return table;
}

const std::vector<batch::Parameter<Record>>& parameters() {
    static const std::vector<batch::Parameter<Record>> table = makeParameters();
    return table;
}

constexpr batch::Simulator<Record> kSimulator{
    "marlinth",
    "  Sum spectrum of up to five S = 1/2 species with g-strain, computed in g-space.\n"
    "  Species K = 1 ... 5 are set with sK.NAME, e.g. s2.enabled=on s2.wXY=0.005.",
    parameters,
    [](Record& r) { sumStrainComponents(r); },
    &Record::simulatedTrace,
    &Record::experimentalTrace,
};

}  // namespace

const batch::Program& marlinthBatch() {
    static const batch::Program program{
        "marlinth", "sum spectrum of up to five S = 1/2 species with g-strain",
        [](std::span<const std::string_view> arguments, std::ostream& out) {
            return batch::runSimulator(kSimulator, arguments, out);
        },
        [](std::ostream& out) { batch::printSimulatorHelp(kSimulator, out); }};
    return program;
}

}  // namespace epr::gstrain
