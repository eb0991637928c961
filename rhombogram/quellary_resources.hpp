#pragma once

#include "platform/resources.hpp"

namespace epr::rhombogram {

// Control ids of Quellary's parameter dialog beyond the shared ones (Quit 2, Info 3). There is
// no command 1: "Update Spectrum" (1034) is the compute command and the default button.
inline constexpr int kGetExpFile = 4;
inline constexpr int kSaveSimFile = 5;

inline constexpr int kStepBuddyEdit = 1006;  // hidden: the up-down's step number 0 ... 334
inline constexpr int kRhombicityUpDown = 1007;
inline constexpr int kRhombicityDisplay = 1008;  // read-only E/D
inline constexpr int kSpin3Radio = 1009;         // S = 3/2 ... 9/2: 1009 ... 1012
inline constexpr int kSpin5Radio = 1010;
inline constexpr int kSpin7Radio = 1011;
inline constexpr int kSpin9Radio = 1012;
inline constexpr int kFirstGRowDisplay = 1013;  // rows 1 ... 5: 1013 ... 1017, read-only
inline constexpr int kDistributedSpectrum = 1018;
inline constexpr int kDistributionProgress = 1019;
inline constexpr int kStandardDeviationEdit = 1020;
inline constexpr int kDistributionStepsEdit = 1021;
inline constexpr int kLinewidthEdit = 1022;
inline constexpr int kRelativeRadio = 1023;
inline constexpr int kAbsoluteRadio = 1024;
inline constexpr int kFrequencyEdit = 1025;
inline constexpr int kFieldMinEdit = 1026;
inline constexpr int kFieldMaxEdit = 1027;
inline constexpr int kAmplitudeDisplay = 1028;  // read-only, exponent form
inline constexpr int kBlowUpEdit = 1029;
inline constexpr int kGRealEdit = 1031;
inline constexpr int kStepZEdit = 1032;
inline constexpr int kStepXYEdit = 1033;
inline constexpr int kUpdateSpectrum = 1034;
// The "Boltzmann" group, shown only with the exact model: its D-value and temperature, the
// group box and the two labels.
inline constexpr int kDValueEdit = 1035;
inline constexpr int kTemperatureEdit = 1036;
inline constexpr int kBoltzmannGroup = 1037;
inline constexpr int kDValueLabel = 1038;
inline constexpr int kTemperatureLabel = 1039;

// The up-down's range: n / 1000 for n = 0 ... 333, and exactly 1/3 at 334.
inline constexpr int kLastRhombicityStep = 334;

// Quellary's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& quellaryResources();

}  // namespace epr::rhombogram
