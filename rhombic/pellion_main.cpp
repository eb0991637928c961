// Pellion: the S = 1/2 powder spectrum program with its window.

#include "platform/qt_program.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"

int main(int argc, char** argv) {
    epr::rhombic::PellionDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::rhombic::pellionResources(), dialog);
}
