// Brannock's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "hyperfine/brannock_help.hpp"

#include "hyperfine/brannock_parameter_table.hpp"
#include "shell/parameter_help.hpp"

namespace epr::hyperfine {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "S = 1/2 powder spectra with a metal hyperfine splitting computed to second "
     "order, up to six equivalent ligand nuclei and one extra ligand nucleus (both to "
     "first order), for two components that are added with their relative "
     "intensities.\n"
     "\n"
     "The metal nuclear spin runs from I = 0 to 9/2, the ligand spins from 0 to 5/2. "
     "\"nat Cu/Mo/W\" gives the natural isotope mixture of copper (give the A-values "
     "of 65Cu), molybdenum or tungsten. The asymmetry parameters B and C make the "
     "line width depend on the metal's nuclear orientation (A-strain): W = W0 + B*mI "
     "+ C*mI^2.\n"
     "\n"
     "Options > Exact (matrix) model diagonalises the metal ion (S = 1/2 with its "
     "nucleus and the nuclear Zeeman term: each isotope's own g_n with nat Cu/Mo/W, "
     "else Metal g_n) instead of the second-order formula, and draws its lines at their "
     "true fields; the ligands and A-strain stay as they are. It matters where the metal "
     "splitting is not small against the Zeeman energy: copper's perpendicular region, "
     "low frequencies, large A."},
    {"Controls",
     "- Update spectrum (Enter): computes both components and draws their sum in "
     "red.\n"
     "- Get Exp File (Ctrl+O), Store Sim File (Ctrl+S): read a measured spectrum "
     "(green), write the simulated one.\n"
     "- Bmin, Bmax (gauss), Freq. (MHz): the sweep and the frequency.\n"
     "- Comp-1, Comp-2: relative intensity, metal spin, the natural-abundance box, "
     "ligand spin and number, extra ligand spin; for each of Z, Y, X the g-value, "
     "width W, metal A, asymmetries B and C, ligand A and extra A (gauss).\n"
     "- cos Theta, Phi: the steps of the orientation grid; the progress bar follows "
     "the computation.\n"
     "- blowup / offset: the track bars (or their fields) enlarge and shift the "
     "drawing; reset undoes them.\n"
     "- A spin value that is not a whole or half-whole number sounds a high tone.\n"
     "- Options > Converged powder average, Options > Exact (matrix) model (shows Metal "
     "g_n); Fit > Fit... (Ctrl+F); Quit or Escape "
     "ends the program."},
    {"Files",
     "Spectra are text files of one value per line; Get Exp File also reads BES3T and "
     "ESP spectrometer files and text tables of field and intensity, which set the "
     "sweep fields. Stores never replace a file. File > Store with field axis... "
     "writes the traces beside their field; File > Export Figure... (Ctrl+E) draws "
     "the plot for a paper."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<BrannockParameters>(brannockParameters());
}

}  // namespace

std::span<const platform::HelpSection> brannockHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*brannockHelpParameters())() {
    return helpRows;
}

}  // namespace epr::hyperfine
