#include "radicals/corvanel_batch.hpp"

#include <ostream>

namespace epr::radicals {

const batch::Program& corvanelBatch() {
    static const batch::Program program{
        "corvanel", "Corvanel (not built yet)",
        [](std::span<const std::string_view>, std::ostream&) -> int {
            throw batch::UsageError("corvanel: this program is not built yet");
        },
        [](std::ostream& out) { out << "eprsim corvanel: not built yet\n"; }};
    return program;
}

}  // namespace epr::radicals
