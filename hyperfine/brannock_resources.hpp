#pragma once

#include "platform/resources.hpp"

namespace epr::hyperfine {

// Control ids of Brannock's parameter dialog beyond the shared ones (compute 1, Quit 2, Info 3).
inline constexpr int kGetExpFile = 4;
inline constexpr int kStoreSimFile = 5;
inline constexpr int kResetDisplay = 6;

inline constexpr int kNaturalAbundanceBox1 = 1000;
inline constexpr int kNaturalAbundanceBox2 = 1018;
inline constexpr int kFieldMinEdit = 1001;
inline constexpr int kFieldMaxEdit = 1002;
inline constexpr int kFrequencyEdit = 1003;
inline constexpr int kMetalSpinEdit1 = 1004;
inline constexpr int kMetalSpinEdit2 = 1005;
inline constexpr int kLigandSpinEdit1 = 1006;
inline constexpr int kLigandSpinEdit2 = 1007;
inline constexpr int kLigandCountEdit1 = 1008;
inline constexpr int kLigandCountEdit2 = 1009;
inline constexpr int kExtraSpinEdit1 = 1010;
inline constexpr int kExtraSpinEdit2 = 1011;
inline constexpr int kRelativeIntensityEdit1 = 1012;  // read-only
inline constexpr int kRelativeIntensityEdit2 = 1013;
// The tensor fields: component 1 from 1014 (gZ) to 1035 (extraAX), with the check box 1018
// among them; component 2 from 1036 to 1056.
inline constexpr int kGZEdit1 = 1014;
inline constexpr int kWidthZEdit1 = 1017;
inline constexpr int kMetalAZEdit1 = 1021;
inline constexpr int kGZEdit2 = 1036;
inline constexpr int kThetaStepsEdit = 1057;
inline constexpr int kPhiStepsEdit = 1058;
inline constexpr int kProgressBar1 = 1059;
inline constexpr int kProgressBar2 = 1060;
inline constexpr int kBlowupTrackBar = 1061;
inline constexpr int kBlowupEdit = 1062;
inline constexpr int kOffsetTrackBar = 1063;
inline constexpr int kOffsetEdit = 1064;
// The exact model's nuclear g-values and their label, shown only with that model.
inline constexpr int kMetalNuclearGEdit1 = 1065;
inline constexpr int kMetalNuclearGEdit2 = 1066;
inline constexpr int kMetalNuclearGLabel = 1067;

// Brannock's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& brannockResources();

}  // namespace epr::hyperfine
