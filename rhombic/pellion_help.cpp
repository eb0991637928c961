// Pellion's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "rhombic/pellion_help.hpp"

#include "rhombic/pellion_parameters.hpp"
#include "shell/parameter_help.hpp"

namespace epr::rhombic {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "The first-derivative EPR powder spectrum of an effective spin S = 1/2 with a "
     "rhombic g-tensor (gX, gY, gZ) and a line width that is anisotropic along the "
     "same principal axes (W-values in gauss).\n"
     "\n"
     "The powder average walks a grid of orientations: cos(theta) in equal steps "
     "(equal solid angles) times phi over a quadrant; each orientation adds one "
     "Gaussian absorption line at its resonance field B = 0.714484 * frequency / g, "
     "weighted by its transition probability. The sum is differentiated and "
     "normalised to unit peak-to-peak, over 1024 points between B-min and B-max (or "
     "the point count of a loaded spectrum)."},
    {"Controls",
     "- Update Simulation (Enter): computes the spectrum from the fields and draws it "
     "in red.\n"
     "- Get Exp File (Ctrl+O): reads a measured spectrum and draws it in green under "
     "the simulation; a spectrometer file also sets B-min, B-max and Freq.\n"
     "- Store Sim File (Ctrl+S): writes the simulated spectrum into a new file.\n"
     "- B-min, B-max (gauss), Freq (MHz): the sweep and the microwave frequency.\n"
     "- g-value and W-value (gauss) Z, Y, X: the principal g-values and half widths.\n"
     "- dim-1 (cosTheta), dim-2 (Phi): the steps of the orientation grid.\n"
     "- Options > Converged powder average: a finer average in double precision that "
     "converges, in place of the grid.\n"
     "- Fit > Fit... (Ctrl+F): fits parameters to the measured spectrum.\n"
     "- Quit or Escape ends the program."},
    {"Files",
     "Spectra are text files of one value per line (7-character fixed-point values, "
     "CR LF). Get Exp File also reads BES3T (.DSC/.DTA) and ESP (.par/.spc) "
     "spectrometer files and text tables of field and intensity. Stores never replace "
     "a file: the save dialog asks for another name. File > Store with field axis... "
     "writes the traces beside their field in gauss; File > Export Figure... (Ctrl+E) "
     "draws the plot as SVG, PDF or PNG."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<PowderParameters>(pellionParameters());
}

}  // namespace

std::span<const platform::HelpSection> pellionHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*pellionHelpParameters())() {
    return helpRows;
}

}  // namespace epr::rhombic
