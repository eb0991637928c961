// libFuzzer target: Fallowmere's master-file reading and conversion. The first byte chooses the
// heading lines to skip (0 ... 27) and the mode (one or two columns); the rest is the file.

#include "converter/conversion_commands.hpp"
#include "converter/master_file.hpp"
#include "fuzz/fuzz_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    auto state = std::make_unique<epr::converter::ConverterState>();
    state->skipLines = bytes[0] % 28;
    state->twoColumn = (bytes[0] & 0x80) != 0 ? -1 : 0;
    epr::converter::openMasterText(*state,
                                   std::string(reinterpret_cast<const char*>(bytes + 1), size - 1));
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
    return 0;
}
