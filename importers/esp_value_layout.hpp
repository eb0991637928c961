#pragma once

// Which of the four layouts an ESP data file's 32-bit values are in: integers (the ESP series,
// most significant byte first) or floats (written on little-endian machines), in either byte
// order. The parameter text declares none of this except through its DOS line, which the
// little-endian writers put there; the values decide.

#include <cstddef>
#include <string_view>

#include "importers/binary_values.hpp"

namespace epr::importers {

struct EspValueLayout {
    ValueType type = ValueType::int32;  // int32 or float32
    ByteOrder order = ByteOrder::big;
};

// The layout that `data` most plausibly holds `count` values in. Each reading is judged over
// all its values by the share of values that are implausible for it (a float not finite, out of
// any measured magnitude or far from the others' magnitudes; an integer whose bits make a
// plausible float), so that one odd value does not decide; among the readings with the fewest,
// the declared one (little-endian floats when `declaresLittleEndianFloats`, else big-endian
// integers) is kept unless another is clearly smoother.
EspValueLayout guessEspValueLayout(std::string_view data, std::size_t count,
                                   bool declaresLittleEndianFloats);

}  // namespace epr::importers
