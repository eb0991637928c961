// Dunmerrow: parallel- and normal-mode spectra of a non-Kramers doublet, with its window.

#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::integerspin::DunmerrowDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::integerspin::dunmerrowResources(), dialog);
}
