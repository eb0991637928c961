#include "editor/hobbelin_batch.hpp"

#include <ostream>

namespace epr::editor {

const batch::Program& hobbelinBatch() {
    static const batch::Program program{
        "hobbelin", "Hobbelin (not built yet)",
        [](std::span<const std::string_view>, std::ostream&) -> int {
            throw batch::UsageError("hobbelin: this program is not built yet");
        },
        [](std::ostream& out) { out << "eprsim hobbelin: not built yet\n"; }};
    return program;
}

}  // namespace epr::editor
