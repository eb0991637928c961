// Marlinth's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "gstrain/marlinth_help.hpp"

#include "gstrain/marlinth_parameters.hpp"
#include "shell/parameter_help.hpp"

namespace epr::gstrain {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "The sum spectrum of up to five effective S = 1/2 species subject to g-strain: "
     "each has a symmetric line-width tensor (W-xx, W-yy, W-zz and the off-diagonal "
     "w-xy, w-xz, w-yz, in g units) whose off-diagonal elements skew the features of "
     "the powder pattern between the principal g-values.\n"
     "\n"
     "The spectrum is computed on a grid of g-values and only then converted to the "
     "field sweep. A field of zero gauss is an infinite g-value: the lower B-min, the "
     "longer the computation, and the first 100 gauss are not covered at all."},
    {"Controls",
     "- Compute spectrum (Enter): computes every ticked species (On/Off comp-1 ... "
     "comp-5) and draws the sum in red; the progress bar inside the button runs once "
     "over them.\n"
     "- frequency (MHz), B - min, B - max (gauss): the sweep.\n"
     "- cosTheta x Phi: the orientation grid; w-0: the residual broadening.\n"
     "- per species: g-x, g-y, g-z, the width tensor and its ratio in the sum.\n"
     "- blowup, offset: enlarge and shift the drawing; reset undoes them.\n"
     "- Get Exp Spectrum (Ctrl+O), Store Sim Spectrum (Ctrl+S): read a measured "
     "spectrum, write the simulated one.\n"
     "- Options > Converged powder average; Fit > Fit... (Ctrl+F); Quit or Escape "
     "ends the program."},
    {"Files",
     "Spectra are text files of one value per line; the measured spectrum may also be "
     "a BES3T or ESP spectrometer file or a field/intensity table, which set the "
     "sweep. Stores never replace a file. File > Store with field axis... and File > "
     "Export Figure... (Ctrl+E) as in every program."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<MarlinthParameters>(marlinthParameters());
}

}  // namespace

std::span<const platform::HelpSection> marlinthHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*marlinthHelpParameters())() {
    return helpRows;
}

}  // namespace epr::gstrain
