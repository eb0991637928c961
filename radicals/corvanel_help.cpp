// Corvanel's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "radicals/corvanel_help.hpp"

#include "radicals/corvanel_parameters.hpp"
#include "shell/parameter_help.hpp"

namespace epr::radicals {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "Solution spectra of organic radicals with isotropic first-order hyperfine "
     "splittings: one radical with up to eight nuclei (Component-1), or a mixture of "
     "up to four radicals with two nuclei each (spin traps, say), added with their "
     "ratios. All interactions are isotropic (rapid tumbling) and first order (high "
     "field)."},
    {"Controls",
     "- Compute Spectrum (Enter): computes the multiplets and draws the spectrum in "
     "red.\n"
     "- Frequency (MHz), B-min, B-max (gauss): the sweep; Linewidth (gauss): the "
     "width of every line.\n"
     "- per component: g-Value; per nucleus the I-spin, set with the arrows of its "
     "up-down and shown as twice the spin before \"/2\", and its A-value (gauss); "
     "Ratio for components 2 to 4.\n"
     "- Get Experimental Spectrum (Ctrl+O), Store Simulated Spectrum (Ctrl+S): read a "
     "measured spectrum, write the simulated one.\n"
     "- Fit > Fit... (Ctrl+F); Quit or Escape ends the program."},
    {"Files",
     "Spectra are text files of one value per line; the measured spectrum may also be "
     "a BES3T or ESP spectrometer file or a field/intensity table, which set the "
     "sweep. Stores never replace a file. File > Store with field axis... and File > "
     "Export Figure... (Ctrl+E) as in every program."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<CorvanelState>(corvanelParameters());
}

}  // namespace

std::span<const platform::HelpSection> corvanelHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*corvanelHelpParameters())() {
    return helpRows;
}

}  // namespace epr::radicals
