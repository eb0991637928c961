// Marlinth: g-strain powder spectra of up to five S = 1/2 species, with its window.

#include "fitpanel/fit_window.hpp"
#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_fit_target.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::gstrain::MarlinthDialog dialog;
    epr::fitpanel::FitWindow<epr::gstrain::MarlinthParameters> window(
        epr::fitpanel::fitWindowProgram(epr::gstrain::marlinthResources(), dialog,
                                        epr::gstrain::marlinthFitTarget()));
    return epr::platform::runProgram(argc, argv, window.resources(), window);
}
