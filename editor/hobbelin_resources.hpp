#pragma once

#include "platform/resources.hpp"

namespace epr::editor {

// Hobbelin's dialog resource; every other program uses 101.
inline constexpr int kHobbelinDialogResource = 9;

// Control ids of Hobbelin's parameter dialog beyond Quit (2) and Info (3). Id 1 is not the
// compute command here: it exchanges A and B, and Enter presses "Get A spectrum".
inline constexpr int kExchangeButton = 1;
inline constexpr int kStoreDifferenceButton = 4;
inline constexpr int kGetMasterButton = 5;
inline constexpr int kGetSlaveButton = 6;
inline constexpr int kSubtractButton = 7;
inline constexpr int kIntegrateButton = 8;
inline constexpr int kAdjustButton = 9;

// Read-only boxes that the up-downs write their positions into, and the up-downs.
inline constexpr int kCursorBox = 1000;
inline constexpr int kLeftBox = 1001;
inline constexpr int kRightBox = 1002;
inline constexpr int kCursorUpDown = 1008;
inline constexpr int kLeftUpDown = 1009;
inline constexpr int kRightUpDown = 1010;

// The sweep boxes of the MASTER and SLAVE columns and the factor of B.
inline constexpr int kMasterFrequencyBox = 1003;
inline constexpr int kMasterFieldMinBox = 1004;
inline constexpr int kMasterFieldMaxBox = 1005;
inline constexpr int kSlaveFrequencyBox = 1006;
inline constexpr int kSlaveFieldMinBox = 1007;
inline constexpr int kSlaveFieldMaxBox = 1011;
inline constexpr int kBAmplitudeBox = 1012;

// Read-outs.
inline constexpr int kDoubleIntegralBox = 1013;
inline constexpr int kGValueBox = 1014;

// Ranges of the up-downs: the box value v stands for point v + 512.
inline constexpr int kCursorLow = -511;
inline constexpr int kCursorHigh = 512;
inline constexpr int kLeftLow = -511;
inline constexpr int kLeftHigh = 512;
inline constexpr int kRightLow = -510;
inline constexpr int kRightHigh = 512;

// Hobbelin's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& hobbelinResources();

}  // namespace epr::editor
