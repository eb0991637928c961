// Hobbelin's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "editor/hobbelin_help.hpp"

#include "editor/hobbelin_parameters.hpp"
#include "shell/parameter_help.hpp"

namespace epr::editor {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "Subtracts a baseline spectrum (SLAVE, B) from a sample spectrum (MASTER, A), "
     "computes the double integral of the difference between two limits for spin "
     "counting, and reads out g-values at a cursor."},
    {"Controls",
     "- Get A spectrum (Enter, Ctrl+O), Get B spectrum: read the MASTER and the SLAVE "
     "onto one scale; a spectrometer file sets the sweep boxes.\n"
     "- MASTER and SLAVE Freq (MHz), Bmin, Bmax (gauss): the sweeps of the two files; "
     "Adjust B to A-settings brings B onto A's sweep; exchange A and B swaps them.\n"
     "- B-amplitude and Subtract: the difference A + k B in red.\n"
     "- LEFT and RIGHT with their arrows: the integration limits (marked by inverted "
     "columns); Integrate draws the baseline-corrected first integral in black and "
     "shows the double integral in 2ND INTEGRAL.\n"
     "- g cursor: its arrows move the cursor; the g-value box reads g there.\n"
     "- Store A-B difference (Ctrl+S); Quit or Escape ends the program."},
    {"Files",
     "Spectra are text files of one value per line; BES3T and ESP spectrometer files "
     "and field/intensity tables are read too. The difference is stored into a new "
     "file, never over an existing one. File > Store with field axis... writes A, B, "
     "A-B and the integral beside the MASTER sweep; File > Export Figure... (Ctrl+E) "
     "draws the plot."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<EditorState>(hobbelinParameters());
}

}  // namespace

std::span<const platform::HelpSection> hobbelinHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*hobbelinHelpParameters())() {
    return helpRows;
}

}  // namespace epr::editor
