// libFuzzer target: the batch command's arguments (one per line of the input) parsed for
// Pellion, with an output option of the program's own as Quellary has. Parsing either succeeds
// with finite values or stops with a UsageError; nothing else may escape.

#include <string>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "rhombic/pellion_parameters.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::vector<std::string_view> arguments;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::optional<std::string_view> ownOutput;
    try {
        const epr::batch::DialogArguments parsed =
            epr::batch::parseDialogArguments<epr::rhombic::PowderParameters>(
                "pellion", epr::rhombic::pellionParameters(), arguments,
                [&ownOutput](epr::batch::ArgumentCursor& cursor, std::string_view argument) {
                    if (argument != "--gvalues") {
                        return false;
                    }
                    epr::batch::takeOutputOption(cursor, argument, ownOutput);
                    return true;
                });
        for (const auto& assignment : parsed.assignments) {
            epr::fuzz::requireFinite(assignment.value, "assigned value");
        }
        if (parsed.pictures.screen.width < 320 || parsed.pictures.screen.height > 8192) {
            std::abort();
        }
    } catch (const epr::batch::UsageError& error) {
        if (std::string_view(error.what()).empty()) {
            std::abort();
        }
    }
    return 0;
}
