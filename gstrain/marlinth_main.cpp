// Marlinth: g-strain powder spectra of up to five S = 1/2 species, with its window.

#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::gstrain::MarlinthDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::gstrain::marlinthResources(), dialog);
}
