#pragma once

#include "platform/resources.hpp"

namespace epr::rhombic {

// Control ids of Pellion's parameter dialog beyond the shared ones (compute 1, Quit 2, Info 3).
inline constexpr int kGetExpFile = 4;
inline constexpr int kStoreSimFile = 5;
inline constexpr int kAbort = 6;  // hidden; sets the abort flag
inline constexpr int kFieldMinEdit = 1000;
inline constexpr int kFieldMaxEdit = 1001;
inline constexpr int kFrequencyEdit = 1002;
inline constexpr int kGZEdit = 1003;
inline constexpr int kGYEdit = 1004;
inline constexpr int kGXEdit = 1005;
inline constexpr int kWidthZEdit = 1006;
inline constexpr int kWidthYEdit = 1007;
inline constexpr int kWidthXEdit = 1008;
inline constexpr int kThetaStepsEdit = 1009;
inline constexpr int kPhiStepsEdit = 1010;

// Pellion's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& pellionResources();

}  // namespace epr::rhombic
