// Fallowmere: measured spectra converted to 1024 points, with their derived traces, in a window.

#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::converter::FallowmereDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::converter::fallowmereResources(), dialog);
}
