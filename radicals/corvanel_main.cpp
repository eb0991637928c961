// Corvanel: isotropic radical multiplets and mixtures of up to four radicals, with its window.

#include "fitpanel/fit_window.hpp"
#include "platform/qt_program.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_fit_target.hpp"
#include "radicals/corvanel_resources.hpp"

int main(int argc, char** argv) {
    epr::radicals::CorvanelDialog dialog;
    epr::fitpanel::FitWindow<epr::radicals::CorvanelState> window(epr::fitpanel::fitWindowProgram(
        epr::radicals::corvanelResources(), dialog, epr::radicals::corvanelFitTarget()));
    return epr::platform::runProgram(argc, argv, window.resources(), window);
}
