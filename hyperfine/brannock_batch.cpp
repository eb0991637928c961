#include "hyperfine/brannock_batch.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::hyperfine {

namespace {

using Record = BrannockParameters;

// Spins are 0, 1/2, ... 9/2, as the dialog's spin check keeps them.
void checkSpin(std::string_view name, float spin) {
    const float twice = 2.0f * spin;
    if (!(spin >= 0.0f && spin <= kMaxSpin) || twice != std::floor(twice)) {
        throw batch::UsageError("bad value for " + std::string(name) + ": " +
                                batch::showReal(spin) + " is not a multiple of 1/2 in 0 ... 9/2");
    }
}

void checkLigandCount(std::string_view name, int count) {
    batch::requireRange(name, count, 0, kMaxLigandCount);
}

// Component 1 always enters with weight 1; its field is read-only in the dialog.
void checkFirstIntensity(std::string_view name, float intensity) {
    if (intensity != 1.0f) {
        throw batch::UsageError("bad value for " + std::string(name) +
                                ": component 1 always enters with intensity 1");
    }
}

struct RealField {
    const char* name;
    const char* unit;
    const char* meaning;
    float ComponentParameters::*member;
    void (*check)(std::string_view, float) = nullptr;
};

constexpr RealField kRealFields[] = {
    {"gZ", "", "principal g-value along z", &ComponentParameters::gZ},
    {"gY", "", "principal g-value along y", &ComponentParameters::gY},
    {"gX", "", "principal g-value along x", &ComponentParameters::gX},
    {"widthZ", "gauss", "half width W0 of the lowest-field metal line along z",
     &ComponentParameters::widthZ},
    {"widthY", "gauss", "half width W0 along y", &ComponentParameters::widthY},
    {"widthX", "gauss", "half width W0 along x", &ComponentParameters::widthX},
    {"metalAZ", "gauss", "metal hyperfine splitting along z (below 0.001 counts as 0.001)",
     &ComponentParameters::metalAZ},
    {"metalAY", "gauss", "metal hyperfine splitting along y", &ComponentParameters::metalAY},
    {"metalAX", "gauss", "metal hyperfine splitting along x", &ComponentParameters::metalAX},
    {"asymBZ", "", "A-strain: width change per unit of mI along z", &ComponentParameters::asymBZ},
    {"asymBY", "", "A-strain: width change per unit of mI along y", &ComponentParameters::asymBY},
    {"asymBX", "", "A-strain: width change per unit of mI along x", &ComponentParameters::asymBX},
    {"asymCZ", "", "A-strain: width change times mI^2 - I^2 along z", &ComponentParameters::asymCZ},
    {"asymCY", "", "A-strain: width change times mI^2 - I^2 along y", &ComponentParameters::asymCY},
    {"asymCX", "", "A-strain: width change times mI^2 - I^2 along x", &ComponentParameters::asymCX},
    {"ligandAZ", "gauss", "splitting of the equivalent ligands along z",
     &ComponentParameters::ligandAZ},
    {"ligandAY", "gauss", "splitting of the equivalent ligands along y",
     &ComponentParameters::ligandAY},
    {"ligandAX", "gauss", "splitting of the equivalent ligands along x",
     &ComponentParameters::ligandAX},
    {"extraAZ", "gauss", "splitting of the extra ligand along z", &ComponentParameters::extraAZ},
    {"extraAY", "gauss", "splitting of the extra ligand along y", &ComponentParameters::extraAY},
    {"extraAX", "gauss", "splitting of the extra ligand along x", &ComponentParameters::extraAX},
    {"metalSpin", "", "metal nuclear spin I (0, 1/2, ... 9/2)", &ComponentParameters::metalSpin,
     checkSpin},
    {"ligandSpin", "", "nuclear spin of each equivalent ligand (0, 1/2, ... 9/2)",
     &ComponentParameters::ligandSpin, checkSpin},
    {"extraSpin", "", "nuclear spin of the extra ligand (0, 1/2, ... 9/2)",
     &ComponentParameters::extraSpin, checkSpin},
};

void addComponent(std::vector<batch::Parameter<Record>>& table, std::size_t index) {
    using batch::realParameter;
    const std::string prefix = "c" + std::to_string(index + 1) + ".";
    for (const RealField& f : kRealFields) {
        const auto member = f.member;
        table.push_back(realParameter<Record>(
            prefix + f.name, f.unit, f.meaning,
            [ index, member ](auto& r) -> auto& { return r.components[index].*member; }, f.check));
    }
    table.push_back(batch::intParameter<Record>(
        prefix + "ligandCount", "", "number of equivalent ligands (0 ... 6)",
        [index](auto& r) -> auto& { return r.components[index].ligandCount; }, checkLigandCount));
    table.push_back(batch::switchParameter<Record>(
        prefix + "naturalAbundance",
        "natural isotope mixture of Cu, Mo or W (nat Cu/Mo/W)", [index](auto& r) -> auto& {
            return r.components[index].naturalAbundance;
        }));
    table.push_back(realParameter<Record>(
        prefix + "relativeIntensity", "",
        index == 0 ? "always 1" : "weight of component 2 (0: not computed)",
        [index](auto& r) -> auto& { return r.components[index].relativeIntensity; },
        index == 0 ? checkFirstIntensity : std::function<void(std::string_view, float)>{}));
}

const std::vector<batch::Parameter<Record>>& parameters() {
    using batch::intParameter;
    using batch::realParameter;
    static const std::vector<batch::Parameter<Record>> table = [] {
        std::vector<batch::Parameter<Record>> t = {
            realParameter<Record>(
                "fieldMin", "gauss", "low end of the sweep (Bmin)",
                [](auto& r) -> auto& { return r.sweep.fieldMin; }),
            realParameter<Record>(
                "fieldMax", "gauss", "high end of the sweep (Bmax)",
                [](auto& r) -> auto& { return r.sweep.fieldMax; }),
            realParameter<Record>(
                "frequency", "MHz", "microwave frequency (Freq.)",
                [](auto& r) -> auto& { return r.sweep.frequency; }),
            intParameter<Record>(
                "thetaSteps", "", "cos(theta) steps of the grid",
                [](auto& r) -> auto& { return r.thetaSteps; }),
            intParameter<Record>(
                "phiSteps", "", "phi steps of the grid",
                [](auto& r) -> auto& { return r.phiSteps; }),
            realParameter<Record>(
                "plotBlowup", "", "pictures: every trace drawn times this",
                [](auto& r) -> auto& { return r.plotBlowup; }),
            realParameter<Record>(
                "plotOffset", "", "pictures: and shifted by this",
                [](auto& r) -> auto& { return r.plotOffset; }),
        };
        addComponent(t, 0);
        addComponent(t, 1);
        return t;
    }();
    return table;
}

bool isNaturalAbundance(std::string_view name) {
    return name.ends_with(".naturalAbundance");
}

// The batch is the dialog driven without a window: each NAME=VALUE is typed into its field (a
// check box is clicked when it must change), then "Update spectrum" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const auto [assignments, options, pictures] =
        batch::parseDialogArguments<Record>("brannock", parameters(), arguments);

    BrannockDialog dialog;
    const auto& resources = brannockResources();
    batch::runThroughDialog(
        resources, dialog, pictures, [&](platform::DialogHost& host, platform::UserInput&) {
            Record& record = dialog.parameters();
            for (const auto& assignment : assignments) {
                if (!isNaturalAbundance(assignment.name)) {
                    batch::typeAssignment(host, resources, "brannock", assignment);
                    continue;
                }
                const int id = *resources.controlForField(assignment.name);
                const std::size_t k = id == kNaturalAbundanceBox1 ? 0 : 1;
                const int wanted = batch::switchValue(assignment.name, assignment.value);
                if (record.components[k].naturalAbundance != wanted) {
                    host.setChecked(id, wanted != 0);
                    dialog.command(host, id, platform::Notification::clicked);
                }
            }
            batch::loadComputeAndStore(out, "brannock", host, dialog, kComputeCommand, options,
                                       record.experimentalTrace, record.simulatedTrace,
                                       record.sweep.pointCount);
        });
    batch::reportPictures(out, "brannock", pictures);
    return 0;
}

void help(std::ostream& out) {
    const auto defaults = std::make_unique<Record>();
    out << "eprsim brannock [NAME=VALUE ...] [--exp FILE] [--out FILE] [--force]\n"
           "                [--plot FILE.png] [--screenshot FILE.png] [--screen WxH]\n"
           "  S = 1/2 powder spectra with second-order metal hyperfine splitting, up to six\n"
           "  equivalent ligands and one extra ligand, A-strain and the natural isotope\n"
           "  mixtures of Cu, Mo and W; two components added. c1.NAME and c2.NAME set the\n"
           "  parameters of component 1 and 2.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, parameters(), *defaults);
    out << "\nOptions:\n";
    batch::printOptions(out, batch::kSimulatorOptions);
    batch::printOptions(out, batch::kPictureOptions);
}

}  // namespace

const batch::Program& brannockBatch() {
    static const batch::Program program{
        "brannock",
        "S = 1/2 powder spectra with metal hyperfine to second order, ligands and A-strain", run,
        help};
    return program;
}

}  // namespace epr::hyperfine
