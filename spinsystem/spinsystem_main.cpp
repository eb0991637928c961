// Spin System: the general exact simulator with its window.

#include "fitpanel/fit_window.hpp"
#include "platform/qt_program.hpp"
#include "spinsystem/spinsystem_dialog.hpp"
#include "spinsystem/spinsystem_fit_target.hpp"
#include "spinsystem/spinsystem_resources.hpp"

int main(int argc, char** argv) {
    epr::spinsystem::SpinSystemDialog dialog;
    epr::fitpanel::FitWindow<epr::spinsystem::SpinSystemParameters> window(
        epr::fitpanel::fitWindowProgram(epr::spinsystem::spinSystemResources(), dialog,
                                        epr::spinsystem::spinSystemFitTarget()));
    return epr::platform::runProgram(argc, argv, window.resources(), window);
}
