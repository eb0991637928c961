// Pellion: the S = 1/2 powder spectrum program with its window.

#include "fitpanel/fit_window.hpp"
#include "platform/qt_program.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_fit_target.hpp"
#include "rhombic/pellion_resources.hpp"

int main(int argc, char** argv) {
    epr::rhombic::PellionDialog dialog;
    epr::fitpanel::FitWindow<epr::rhombic::PowderParameters> window(epr::fitpanel::fitWindowProgram(
        epr::rhombic::pellionResources(), dialog, epr::rhombic::pellionFitTarget()));
    return epr::platform::runProgram(argc, argv, window.resources(), window);
}
