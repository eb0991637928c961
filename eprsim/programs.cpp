#include "eprsim/programs.hpp"

#include <array>

#include "eprsim/convert_command.hpp"
#include "eprsim/fit_command.hpp"
#include "eprsim/program_list.hpp"

namespace epr::batch {

std::span<const Program* const> allPrograms() {
    // The suite's programs in the list's order, then the commands of the batch's own.
    static const auto commands = [] {
        std::array<const Program*, programs::kProgramCount + 2> all{};
        std::size_t next = 0;
        programs::forEachProgram([&](auto program) { all[next++] = &decltype(program)::batch(); });
        all[next++] = &fitCommand();
        all[next++] = &convertCommand();
        return all;
    }();
    return commands;
}

}  // namespace epr::batch
