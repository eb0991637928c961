// libFuzzer target: a CIQTEK .epr file.

#include "fuzz/fuzz_checks.hpp"
#include "importers/ciqtek_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(bytes), size);
    epr::fuzz::checkReading(epr::importers::readCiqtek(file));
    return 0;
}
