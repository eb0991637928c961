// libFuzzer target: a JEOL data file.

#include "fuzz/fuzz_checks.hpp"
#include "importers/jeol_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(bytes), size);
    epr::importers::looksLikeJeol(file);
    epr::fuzz::checkReading(epr::importers::readJeol(file));
    return 0;
}
