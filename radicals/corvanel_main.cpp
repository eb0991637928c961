// Corvanel: isotropic radical multiplets and mixtures of up to four radicals, with its window.

#include "platform/qt_program.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_resources.hpp"

int main(int argc, char** argv) {
    epr::radicals::CorvanelDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::radicals::corvanelResources(), dialog);
}
