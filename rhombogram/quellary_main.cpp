// Quellary: effective g-values of S = 3/2 ... 9/2 as functions of E/D, and the sum and
// distributed-rhombicity spectra of their doublets, with its window.

#include "platform/qt_program.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_resources.hpp"

int main(int argc, char** argv) {
    epr::rhombogram::QuellaryDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::rhombogram::quellaryResources(), dialog);
}
