#pragma once

// Values a spectrum text file cannot hold: its lines are 7 characters of fixed point with 4
// decimals (-9.9999 ... 99.9999), and a value beyond them is written as seven asterisks, which
// every reader takes for a line that is not a number. The layout stays, since every program of
// the suite and the scripts around it read it; whoever stores such a file says how many values
// were lost and where they are kept whole.

#include <cstddef>
#include <span>
#include <string>

namespace epr {

// How many of `values` a spectrum file writes as asterisks.
std::size_t valuesWrittenAsAsterisks(std::span<const float> values);

// "N of the M values do not fit the spectrum file's 7-character lines and are written as
// asterisks", or nothing (empty) when every value fits.
std::string asteriskNotice(std::span<const float> values);

}  // namespace epr
