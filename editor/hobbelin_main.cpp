// Hobbelin: the difference of a sample and a baseline spectrum, its double integral between
// two limits and the g value at a cursor, with its window.

#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_resources.hpp"
#include "platform/qt_program.hpp"

int main(int argc, char** argv) {
    epr::editor::HobbelinDialog dialog;
    return epr::platform::runProgram(argc, argv, epr::editor::hobbelinResources(), dialog);
}
