#include "hyperfine/brannock_batch.hpp"

#include <ostream>

namespace epr::hyperfine {

const batch::Program& brannockBatch() {
    static const batch::Program program{
        "brannock", "Brannock (not built yet)",
        [](std::span<const std::string_view>, std::ostream&) -> int {
            throw batch::UsageError("brannock: this program is not built yet");
        },
        [](std::ostream& out) { out << "eprsim brannock: not built yet\n"; }};
    return program;
}

}  // namespace epr::hyperfine
