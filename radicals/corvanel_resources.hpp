#pragma once

#include <array>

#include "platform/resources.hpp"
#include "radicals/corvanel_state.hpp"

namespace epr::radicals {

// Control ids of Corvanel's parameter dialog beyond the shared ones (compute 1, Quit 2, Info 3).
inline constexpr int kGetExpFile = 4;
inline constexpr int kStoreSimFile = 5;

inline constexpr int kFrequencyEdit = 1067;
inline constexpr int kFieldMinEdit = 1068;
inline constexpr int kFieldMaxEdit = 1069;
inline constexpr int kLinewidthEdit = 1062;
// The g-values of components 1 ... 4 and the ratios of components 2 ... 4.
inline constexpr std::array<int, kComponentCount> kGValueEdits{1063, 1064, 1065, 1066};
inline constexpr std::array<int, kMixtureCount> kRatioEdits{1059, 1060, 1061};

// One nucleus in the dialog: the read-only edit showing twice its spin, the up-down that sets
// it, and the edit of its splitting. The ids do not follow one rule (the hidden "n-times"
// column sits between them), so every nucleus is named here and nowhere computed.
struct NucleusControls {
    int spinEdit = 0;
    int spinUpDown = 0;
    int splittingEdit = 0;
};

inline constexpr std::array<NucleusControls, kMaxNuclei> kComponentOneNuclei{{
    {1001, 1008, 1033},
    {1003, 1010, 1034},
    {1005, 1012, 1035},
    {1007, 1014, 1036},
    {1017, 1018, 1037},
    {1021, 1022, 1038},
    {1025, 1026, 1039},
    {1029, 1030, 1040},
}};

inline constexpr std::array<std::array<NucleusControls, kMixtureNuclei>, kMixtureCount>
    kMixtureNucleiControls{{
        {{{1041, 1042, 1053}, {1043, 1044, 1054}}},
        {{{1045, 1046, 1055}, {1047, 1048, 1056}}},
        {{{1049, 1050, 1057}, {1051, 1052, 1058}}},
    }};

// The hidden "n-times" column beside the spins of component 1: an edit and its up-down each,
// set up at start and read by nothing.
struct HiddenCounter {
    int edit = 0;
    int upDown = 0;
};

inline constexpr std::array<HiddenCounter, kMaxNuclei> kNTimesCounters{{
    {1002, 1009},
    {1004, 1011},
    {1006, 1013},
    {1015, 1016},
    {1019, 1020},
    {1023, 1024},
    {1027, 1028},
    {1031, 1032},
}};

// The spin up-downs step 0 ... 9 (twice the spin); the hidden counters 0 ... 4 from 1.
inline constexpr int kSpinLow = 0;
inline constexpr int kSpinHigh = kMaxTwiceSpin;
inline constexpr int kNTimesLow = 0;
inline constexpr int kNTimesHigh = 4;
inline constexpr int kNTimesStart = 1;

// Corvanel's dialog template, menu, accelerators, About box and version block.
const platform::ProgramResources& corvanelResources();

}  // namespace epr::radicals
