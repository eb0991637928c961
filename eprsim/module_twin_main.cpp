// eprsim-modules: the batch command linked against the shared libraries, so that it can load
// the picture and fit modules; the static eprsim hands it the runs that need one.

#include "eprsim/batch_command.hpp"

int main(int argc, char** argv) {
    return epr::batch::runBatchCommand(argc, argv);
}
