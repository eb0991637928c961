#include "gstrain/marlinth_batch.hpp"

#include <ostream>

namespace epr::gstrain {

const batch::Program& marlinthBatch() {
    static const batch::Program program{
        "marlinth", "Marlinth (not built yet)",
        [](std::span<const std::string_view>, std::ostream&) -> int {
            throw batch::UsageError("marlinth: this program is not built yet");
        },
        [](std::ostream& out) { out << "eprsim marlinth: not built yet\n"; }};
    return program;
}

}  // namespace epr::gstrain
