// Dunmerrow: parallel- and normal-mode spectra of a non-Kramers doublet, with its window.

#include "fitpanel/fit_window.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_fit_target.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::integerspin::DunmerrowDialog dialog;
    epr::fitpanel::FitWindow<epr::integerspin::DoubletParameters> window(
        epr::fitpanel::fitWindowProgram(epr::integerspin::dunmerrowResources(), dialog,
                                        epr::integerspin::dunmerrowFitTarget()));
    return epr::platform::runProgram(argc, argv, window.resources(), window);
}
