// Quellary's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "rhombogram/quellary_help.hpp"

#include "rhombogram/quellary_parameters.hpp"
#include "shell/parameter_help.hpp"

namespace epr::rhombogram {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "The effective g-values of the Kramers doublets of S = 3/2, 5/2, 7/2 and 9/2 as "
     "functions of the rhombicity E/D (rhombograms, by exact diagonalisation), the "
     "sum spectrum of the doublets for one E/D, and the spectrum of a Gaussian "
     "distribution of E/D."},
    {"Controls",
     "- SPIN: S = 3/2 ... 9/2; the rows |+/-1/2> ... |+/-9/2> show each doublet's "
     "effective gz, gy, gx (asterisks for doublets the spin lacks).\n"
     "- RHOMBICITY: the up-down steps E/D in thousandths (n/1000; exactly 1/3 at 334) "
     "and rewrites the g-value rows.\n"
     "- Update Spectrum (Enter): the sum spectrum of the doublets for the E/D shown, "
     "each doublet weighing 1; with Options > Exact (matrix) model, the spectrum of the "
     "spin Hamiltonian with the Boltzmann group's D-value, every transition weighted by "
     "its Boltzmann populations at the temperature.\n"
     "- Distributed Spectrum: the spectrum of a Gaussian distribution of E/D (stand. "
     "dev. in 0/00 or ABS, nr of steps); Amplitude shows its size.\n"
     "- Bmin, Bmax (G), Freq (MHz): the sweep; Linewidth (G), g-real, step-z, step-xy "
     "and blow up: the fine tuning.\n"
     "- Get Exp File (Ctrl+O), Save Sim File (Ctrl+S): read a measured spectrum, "
     "write the simulated one.\n"
     "- Fit > Fit... (Ctrl+F); Quit or Escape ends the program."},
    {"Files",
     "Spectra are text files of one value per line, always 1024 points (a shorter "
     "measured file is drawn with zeros beyond its end); the chooser shows .dat "
     "files. Stores never replace a file. File > Store with field axis... writes the "
     "traces beside their field; File > Export Figure... (Ctrl+E) draws the plot."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<QuellaryState>(quellaryParameters());
}

}  // namespace

std::span<const platform::HelpSection> quellaryHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*quellaryHelpParameters())() {
    return helpRows;
}

}  // namespace epr::rhombogram
