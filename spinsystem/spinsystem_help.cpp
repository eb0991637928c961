// Spin System's Help window: what it computes, its controls and files, and the table of its
// parameters from their descriptions.

#include "spinsystem/spinsystem_help.hpp"

#include "shell/parameter_help.hpp"
#include "spinsystem/spinsystem_parameters.hpp"

namespace epr::spinsystem {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "The EPR spectrum of one electron spin S = 1/2 ... 9/2 with a g tensor (three principal "
     "values and the Euler angles of its frame), a zero-field splitting D, E and up to four "
     "kinds of nuclei, each an isotope or an element's natural mixture, with a count of "
     "equivalent nuclei, a hyperfine tensor and a quadrupole coupling. The spin Hamiltonian is "
     "diagonalised exactly: every pair of levels whose separation meets the microwave quantum "
     "gives a line, with its transition moment, the Jacobian of the sweep and, at a "
     "temperature above 0 K, the Boltzmann population difference.\n"
     "\n"
     "The sweep is the field at a fixed frequency or the frequency at a fixed field; the "
     "microwave field is perpendicular (normal) or parallel to the static field; the spectrum "
     "is the powder average or that of one crystal orientation (theta, phi of the field in the "
     "molecular frame). Every line is Gaussian, Lorentzian or a Voigt profile of the given full "
     "widths at half height, with a residual Gaussian width along g's axes; the recorded "
     "spectrum is the absorption or its first or second harmonic, with field modulation of "
     "the given peak-to-peak amplitude where it is above 0."},
    {"Controls",
     "- Update Simulation (Enter): computes the spectrum from the fields and draws it in red; "
     "a committed field computes it again.\n"
     "- Get Exp File (Ctrl+O): reads a measured spectrum and draws it in green; a "
     "spectrometer file also sets B-min, B-max and the frequency.\n"
     "- Store Sim File (Ctrl+S): writes the simulated spectrum into a new file.\n"
     "- Each field's tooltip names its parameter and what it takes.\n"
     "- Fit > Fit... (Ctrl+F): fits parameters to the measured spectrum.\n"
     "- Quit or Escape ends the program."},
    {"Files",
     "Spectra are text files of one value per line. File > Store with field axis... writes "
     "the traces beside their field in gauss; File > Export Figure... (Ctrl+E) draws the "
     "plot as SVG, PDF or PNG."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<SpinSystemParameters>(spinSystemParameters());
}

}  // namespace

std::span<const platform::HelpSection> spinSystemHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*spinSystemHelpParameters())() {
    return helpRows;
}

}  // namespace epr::spinsystem
