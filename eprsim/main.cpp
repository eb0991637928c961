// eprsim: runs any program of the suite without a window.
//   eprsim PROGRAM [NAME=VALUE ...] [options]
// This is the static program; a run that needs a module goes to its twin (module_handover.hpp).

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.hpp"
#include "eprsim/batch_command.hpp"
#include "eprsim/module_handover.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (epr::batch::needsModules(arguments)) {
        const std::string failure = epr::batch::handOverToModuleTwin(argv);  // only on failure
        std::cerr << "eprsim: " << failure << "\n";
        return epr::batch::kExitBadInput;
    }
    return epr::batch::runBatchCommand(argc, argv);
}
