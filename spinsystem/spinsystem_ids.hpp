#pragma once

// Control ids of Spin System's form beyond the shared ones (compute 1, Quit 2, Info 3).

namespace epr::spinsystem {

inline constexpr int kGetExpFile = 4;
inline constexpr int kStoreSimFile = 5;

inline constexpr int kSpinEdit = 1000;
inline constexpr int kGEdits[] = {1001, 1002, 1003};
inline constexpr int kGEulerEdits[] = {1004, 1005, 1006};
inline constexpr int kDEdit = 1007;
inline constexpr int kEEdit = 1008;

// Nucleus slot k's controls: kNucleusBase + kNucleusStride k + the offsets below.
inline constexpr int kNucleusBase = 1100;
inline constexpr int kNucleusStride = 20;
inline constexpr int kIsotopeOffset = 0;
inline constexpr int kCountOffset = 1;
inline constexpr int kAOffset = 2;       // three edits
inline constexpr int kAEulerOffset = 5;  // three edits
inline constexpr int kQOffset = 8;
constexpr int nucleusControl(int slot, int offset) {
    return kNucleusBase + kNucleusStride * slot + offset;
}

inline constexpr int kLineShapeBox = 1200;
inline constexpr int kGaussianWidthEdit = 1201;
inline constexpr int kLorentzianWidthEdit = 1202;
inline constexpr int kHStrainEdits[] = {1203, 1204, 1205};

inline constexpr int kSweepBox = 1300;
inline constexpr int kFieldMinEdit = 1301;
inline constexpr int kFieldMaxEdit = 1302;
inline constexpr int kFrequencyEdit = 1303;
inline constexpr int kPointsEdit = 1304;
inline constexpr int kFrequencyMinEdit = 1305;
inline constexpr int kFrequencyMaxEdit = 1306;
inline constexpr int kFieldEdit = 1307;
inline constexpr int kModeBox = 1308;
inline constexpr int kHarmonicBox = 1309;
inline constexpr int kModulationEdit = 1310;
inline constexpr int kTemperatureEdit = 1311;
inline constexpr int kOrientationBox = 1312;
inline constexpr int kThetaEdit = 1313;
inline constexpr int kPhiEdit = 1314;

}  // namespace epr::spinsystem
