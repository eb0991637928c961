// Brannock: metal hyperfine powder spectra with ligands, A-strain and isotope mixtures, with its
// window.

#include "fitpanel/fit_window.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_fit_target.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::hyperfine::BrannockDialog dialog;
    epr::fitpanel::FitWindow<epr::hyperfine::BrannockParameters> window(
        epr::fitpanel::fitWindowProgram(epr::hyperfine::brannockResources(), dialog,
                                        epr::hyperfine::brannockFitTarget()));
    return epr::platform::runProgram(argc, argv, window.resources(), window);
}
