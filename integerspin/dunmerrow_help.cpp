// Dunmerrow's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "integerspin/dunmerrow_help.hpp"

#include "integerspin/dunmerrow_parameters.hpp"
#include "shell/parameter_help.hpp"

namespace epr::integerspin {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "Parallel-mode and normal-mode powder spectra of an integer-spin system with one "
     "non-Kramers doublet whose small zero-field splitting is distributed (a Gaussian "
     "of width bnul around brhom, in gauss). The normal-mode intensity carries the "
     "factor tan^2(theta)/2. The start values are the X-band spectra of the hydrated "
     "ferrous ion at 4.2 K. The program's own intensity law integrates u Delta^2 P(Delta) "
     "(u = cos(theta), P the distribution of the splitting Delta); Options > Textbook "
     "intensity law integrates u^2 Delta P(Delta) over every orientation instead, the "
     "law of a non-Kramers doublet."},
    {"Controls",
     "- Update simulation (Enter): computes both modes: parallel mode in red, normal "
     "mode in dark red, on the parallel mode's scale.\n"
     "- Bmin, Bmax (gauss), Freq. (MHz): the sweep; g-parallel, bnul and brhom "
     "(gauss): the doublet; steps in cosTheta: the powder grid.\n"
     "- Get Exp File parallel mode (Ctrl+O) and normal mode: read the measured "
     "spectra (green and dark green); each file sets the point count of all four "
     "traces.\n"
     "- Store Sim File parallel mode (Ctrl+S) and normal mode: write the simulated "
     "spectra.\n"
     "- Options > Converged powder average, Options > Textbook intensity law; Fit > "
     "Fit... (Ctrl+F); Quit or Escape ends the program."},
    {"Files",
     "Spectra are text files of one value per line; a measured file may also be a "
     "BES3T or ESP spectrometer file or a field/intensity table. Stores never replace "
     "a file. File > Store with field axis... writes both modes and each measured "
     "file beside the field; File > Export Figure... (Ctrl+E) draws the plot."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<DoubletParameters>(dunmerrowParameters());
}

}  // namespace

std::span<const platform::HelpSection> dunmerrowHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*dunmerrowHelpParameters())() {
    return helpRows;
}

}  // namespace epr::integerspin
