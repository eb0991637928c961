#include "converter/fallowmere_batch.hpp"

#include <ostream>

namespace epr::converter {

const batch::Program& fallowmereBatch() {
    static const batch::Program program{
        "fallowmere", "Fallowmere (not built yet)",
        [](std::span<const std::string_view>, std::ostream&) -> int {
            throw batch::UsageError("fallowmere: this program is not built yet");
        },
        [](std::ostream& out) { out << "eprsim fallowmere: not built yet\n"; }};
    return program;
}

}  // namespace epr::converter
