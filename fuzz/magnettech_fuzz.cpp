// libFuzzer target: a Magnettech file, the binary .spe (first byte even) or the XML (odd); the
// rest is the file.

#include "fuzz/fuzz_checks.hpp"
#include "importers/magnettech_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view file(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    epr::fuzz::checkReading((bytes[0] & 1) != 0 ? epr::importers::readMagnettechXml(file)
                                                : epr::importers::readMagnettechSpe(file));
    return 0;
}
