#include "integerspin/dunmerrow_batch.hpp"

#include <ostream>

namespace epr::integerspin {

const batch::Program& dunmerrowBatch() {
    static const batch::Program program{
        "dunmerrow", "Dunmerrow (not built yet)",
        [](std::span<const std::string_view>, std::ostream&) -> int {
            throw batch::UsageError("dunmerrow: this program is not built yet");
        },
        [](std::ostream& out) { out << "eprsim dunmerrow: not built yet\n"; }};
    return program;
}

}  // namespace epr::integerspin
