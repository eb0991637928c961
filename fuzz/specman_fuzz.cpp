// libFuzzer target: a SpecMan description (.exp) and data file (.d01), split as fuzz_checks.hpp
// describes.

#include "fuzz/fuzz_checks.hpp"
#include "importers/specman_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const epr::fuzz::FilePair pair = epr::fuzz::splitPair(bytes, size);
    epr::fuzz::checkReading(epr::importers::readSpecMan(pair.data, pair.text));
    return 0;
}
