// Quellary: effective g-values of S = 3/2 ... 9/2 as functions of E/D, and the sum and
// distributed-rhombicity spectra of their doublets, with its window.

#include "fitpanel/fit_window.hpp"
#include "platform/qt_program.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_fit_target.hpp"
#include "rhombogram/quellary_resources.hpp"

int main(int argc, char** argv) {
    epr::rhombogram::QuellaryDialog dialog;
    epr::fitpanel::FitWindow<epr::rhombogram::QuellaryState> window(epr::fitpanel::fitWindowProgram(
        epr::rhombogram::quellaryResources(), dialog, epr::rhombogram::quellaryFitTarget()));
    return epr::platform::runProgram(argc, argv, window.resources(), window);
}
