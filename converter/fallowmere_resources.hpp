#pragma once

#include <array>

#include "converter/converter_state.hpp"
#include "platform/resources.hpp"

namespace epr::converter {

// Control ids of Fallowmere's parameter dialog beyond the shared ones (Quit 2, Info 3); command
// 1 is the conversion.
inline constexpr int kConvertCommand = 1;
inline constexpr int kOpenMasterCommand = 4;
inline constexpr int kSaveConvertedCommand = 5;
inline constexpr int kSecondDerivativeCommand = 6;
inline constexpr int kIntegralCommand = 7;
inline constexpr int kSaveSecondDerivativeCommand = 8;
inline constexpr int kSaveIntegralCommand = 9;
inline constexpr int kStraightenCommand = 10;

inline constexpr int kTwoColumnBox = 1000;
inline constexpr int kSkipLinesEdit = 1001;
inline constexpr int kLeftLimitEdit = 1002;
inline constexpr int kRightLimitEdit = 1003;
inline constexpr int kFilterWidthEdit = 1004;
inline constexpr int kSkipLinesUpDown = 1008;
inline constexpr int kLeftLimitUpDown = 1009;
inline constexpr int kRightLimitUpDown = 1010;
inline constexpr int kFilterWidthUpDown = 1011;
inline constexpr int kPointsFoundEdit = 1021;

// The read-only boxes of head lines 1 ... 11, top to bottom: the boxes of rows 4 and 5 carry
// each other's ids.
inline constexpr std::array<int, kHeadLineCount> kHeadLineEdits = {
    1005, 1007, 1012, 1014, 1013, 1015, 1016, 1017, 1018, 1019, 1020};

// The up-down ranges. A limit box shows the point index minus 512.
inline constexpr int kSkipLinesUpDownHigh = 27;
inline constexpr int kLimitBoxOffset = 512;
inline constexpr int kLeftLimitUpDownLow = -511;
inline constexpr int kLeftLimitUpDownHigh = 511;
inline constexpr int kRightLimitUpDownLow = -510;
inline constexpr int kRightLimitUpDownHigh = 512;
inline constexpr int kFilterWidthUpDownHigh = 5;

// Fallowmere's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& fallowmereResources();

}  // namespace epr::converter
