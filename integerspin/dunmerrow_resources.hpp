#pragma once

#include "platform/resources.hpp"

namespace epr::integerspin {

// Control ids of Dunmerrow's parameter dialog beyond the shared ones (compute 1, Quit 2, Info 3).
inline constexpr int kGetParallelExpFile = 4;
inline constexpr int kStoreParallelSimFile = 5;
inline constexpr int kGetNormalExpFile = 6;
inline constexpr int kStoreNormalSimFile = 7;
inline constexpr int kFieldMinEdit = 1001;
inline constexpr int kFieldMaxEdit = 1002;
inline constexpr int kFrequencyEdit = 1003;
inline constexpr int kGParallelEdit = 1004;
inline constexpr int kSplittingWidthEdit = 1005;
inline constexpr int kSplittingCentreEdit = 1006;
inline constexpr int kCosThetaStepsEdit = 1007;
// The checkable menu entry "Options > Textbook intensity law".
inline constexpr int kTextbookLawCommand = 32101;

// Dunmerrow's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& dunmerrowResources();

}  // namespace epr::integerspin
