#include "rhombogram/quellary_batch.hpp"

#include <ostream>

namespace epr::rhombogram {

const batch::Program& quellaryBatch() {
    static const batch::Program program{
        "quellary", "Quellary (not built yet)",
        [](std::span<const std::string_view>, std::ostream&) -> int {
            throw batch::UsageError("quellary: this program is not built yet");
        },
        [](std::ostream& out) { out << "eprsim quellary: not built yet\n"; }};
    return program;
}

}  // namespace epr::rhombogram
