// Brannock: metal hyperfine powder spectra with ligands, A-strain and isotope mixtures, with its
// window.

#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::hyperfine::BrannockDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::hyperfine::brannockResources(), dialog);
}
