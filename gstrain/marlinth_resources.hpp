#pragma once

#include <array>

#include "gstrain/strain_parameters.hpp"
#include "platform/resources.hpp"

namespace epr::gstrain {

// Control ids of Marlinth's parameter dialog beyond the shared ones (compute 1, Quit 2, Info 3).
inline constexpr int kGetExpSpectrum = 4;
inline constexpr int kStoreSimSpectrum = 5;
inline constexpr int kResetDisplay = 6;

// Species k (1 ... 5) has its ten fields gX ... ratio from kFirstSpeciesField[k - 1] on and its
// on/off box at kSpeciesBox[k - 1]. From species 2 on, the box follows the previous species'
// fields, so the ids of a species are not one block.
inline constexpr std::array<int, kSpeciesCount> kSpeciesBox = {1000, 1021, 1032, 1043, 1054};
inline constexpr std::array<int, kSpeciesCount> kFirstSpeciesField = {1001, 1011, 1022, 1033, 1044};
inline constexpr int kSpeciesFieldCount = 10;

inline constexpr int kFrequencyEdit = 1055;
inline constexpr int kFieldMinEdit = 1056;
inline constexpr int kFieldMaxEdit = 1057;
inline constexpr int kThetaStepsEdit = 1058;
inline constexpr int kPhiStepsEdit = 1059;
inline constexpr int kResidualWidthEdit = 1060;
inline constexpr int kProgressBar = 1061;
inline constexpr int kBlowupTrackBar = 1062;
inline constexpr int kOffsetTrackBar = 1063;
inline constexpr int kBlowupEdit = 1064;
inline constexpr int kOffsetEdit = 1065;

// Marlinth's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& marlinthResources();

}  // namespace epr::gstrain
