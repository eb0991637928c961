// libFuzzer target: an Adani export, the JSON (first byte even) or the text (odd); the rest is
// the file.

#include "fuzz/fuzz_checks.hpp"
#include "importers/adani_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view file(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    epr::fuzz::checkReading((bytes[0] & 1) != 0 ? epr::importers::readAdaniText(file)
                                                : epr::importers::readAdaniJson(file));
    return 0;
}
