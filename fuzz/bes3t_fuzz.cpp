// libFuzzer target: a BES3T descriptor and data file, split as fuzz_checks.hpp describes.

#include "fuzz/fuzz_checks.hpp"
#include "importers/bes3t_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const epr::fuzz::FilePair pair = epr::fuzz::splitPair(bytes, size);
    epr::fuzz::checkReading(epr::importers::readBes3t(pair.text, pair.data));
    return 0;
}
