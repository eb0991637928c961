// libFuzzer target: Fallowmere's master-file reading and conversion. The first byte chooses the
// heading lines to skip (0 ... 27) and the mode (one or two columns); the rest is the file, read
// from memory and, as "Open master file" reads it, from a file (format told by the content).

#include "converter/conversion_commands.hpp"
#include "converter/master_file.hpp"
#include "fuzz/fuzz_checks.hpp"

namespace {

void checkConversion(std::unique_ptr<epr::converter::ConverterState> state) {
    for (const auto& line : state->headLines) {
        if (line.size() > 80) {
            std::abort();
        }
    }
    state->masterOpen = true;
    epr::converter::executeConversion(*state);
    if (state->rawCount < 0 || state->rawCount > epr::converter::kMaxMasterValues) {
        std::abort();
    }
    epr::fuzz::requireAllFinite(
        std::span<const float>(state->rawValues).first(static_cast<std::size_t>(state->rawCount)),
        "read value");
    epr::fuzz::requireFinite(state->rawRange, "range");
    epr::fuzz::requireAllFinite(std::span<const float>(state->convertedTrace.values),
                                "converted value");
    epr::fuzz::requireAllFinite(std::span<const float>(state->secondDerivativeTrace.values),
                                "second derivative");
    epr::fuzz::requireAllFinite(std::span<const float>(state->integralTrace.values), "integral");
    epr::fuzz::requireFinite(state->amplitudeFactor, "amplitude factor");
}

std::unique_ptr<epr::converter::ConverterState> stateFor(std::uint8_t choice) {
    auto state = std::make_unique<epr::converter::ConverterState>();
    state->skipLines = choice % 28;
    state->twoColumn = (choice & 0x80) != 0 ? -1 : 0;
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    auto state = stateFor(bytes[0]);
    epr::converter::openMasterText(*state, std::string(text));
    checkConversion(std::move(state));

    static const epr::fuzz::ScratchFile file("master");
    auto opened = stateFor(bytes[0]);
    if (epr::converter::readMasterHead(*opened, file.hold(text)) ==
        epr::converter::ConverterRefusal::none) {
        checkConversion(std::move(opened));
    }
    return 0;
}
