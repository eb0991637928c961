#include "hyperfine/brannock_fit_target.hpp"

#include <string>
#include <string_view>

#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::hyperfine {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Component 2 is computed only with an intensity; a splitting or an A-strain takes part only
// with the nucleus it belongs to, the nuclear g-value only in the exact model.
std::string inactiveInBrannock(const BrannockParameters& record,
                               const ParameterDescription<BrannockParameters>& parameter) {
    const std::string_view name = parameter.name;
    for (std::size_t k = 0; k < record.components.size(); ++k) {
        const std::string prefix = "c" + std::to_string(k + 1) + ".";
        if (!startsWith(name, prefix)) {
            continue;
        }
        const ComponentParameters& c = record.components[k];
        if (k == 1 && c.relativeIntensity == 0.0f) {
            return parameter.name + " belongs to component 2, which is not computed while " +
                   prefix + "relativeIntensity is 0";
        }
        const std::string_view field = name.substr(prefix.size());
        const auto idle = [&](std::string_view switchName) {
            return parameter.name + " takes no part while " + prefix + std::string(switchName) +
                   " is 0";
        };
        if ((startsWith(field, "metalA") || startsWith(field, "asym")) && c.metalSpin == 0.0f) {
            return idle("metalSpin");
        }
        if (startsWith(field, "ligandA") && c.ligandCount == 0) {
            return idle("ligandCount");
        }
        if (startsWith(field, "ligandA") && c.ligandSpin == 0.0f) {
            return idle("ligandSpin");
        }
        if (startsWith(field, "extraA") && c.extraSpin == 0.0f) {
            return idle("extraSpin");
        }
        if (field == "metalNuclearG") {
            // The exact model's nuclear Zeeman term of the user's nucleus (the natural
            // mixture brings its isotopes' own).
            if (record.model != BrannockModel::exact) {
                return parameter.name + " takes part only in the exact model";
            }
            if (c.metalSpin == 0.0f) {
                return idle("metalSpin");
            }
            if (c.naturalAbundance != 0) {
                return parameter.name + " takes no part while " + prefix + "naturalAbundance is on";
            }
        }
    }
    return {};
}

}  // namespace

const fitting::ProgramFit<BrannockParameters>& brannockFitTarget() {
    static const fitting::ProgramFit<BrannockParameters> fit{
        .target = {brannockParameters,
                   [](BrannockParameters& r, const Progress& progress) {
                       return updateSpectrum(r, r.simulatedTrace, progress);
                   },
                   &BrannockParameters::simulatedTrace, kBrannockPlacement, brannockPlacement},
        .measured = &BrannockParameters::experimentalTrace,
        .computeCommand = kComputeCommand,
        .inactive = inactiveInBrannock,
    };
    return fit;
}

}  // namespace epr::hyperfine
