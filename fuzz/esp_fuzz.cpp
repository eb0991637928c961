// libFuzzer target: an ESP parameter text and data file, split as fuzz_checks.hpp describes.

#include "fuzz/fuzz_checks.hpp"
#include "importers/esp_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const epr::fuzz::FilePair pair = epr::fuzz::splitPair(bytes, size);
    epr::fuzz::checkReading(epr::importers::readEsp(pair.text, pair.data));
    return 0;
}
