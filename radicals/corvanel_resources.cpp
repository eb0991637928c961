#include "radicals/corvanel_resources.hpp"

#include "radicals/corvanel_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"
#include "shell/session_menu.hpp"

namespace epr::radicals {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStaticId;
namespace style = platform::style;

constexpr auto kButton = ControlKind::pushButton;
constexpr auto kEdit = ControlKind::edit;
constexpr auto kLabel = ControlKind::label;
constexpr auto kGroup = ControlKind::groupBox;
constexpr auto kUpDown = ControlKind::upDown;
// Every edit centres its text; the spin edits only show what their up-down sets.
constexpr auto kField = style::centred;
constexpr auto kSpinField = style::centred | style::readOnly;
// Horizontal up-downs with arrow keys that write their position into their buddy.
constexpr auto kSpinUpDown = style::arrowKeys | style::setBuddyInt;

// Positions and sizes in dialog units (x, y, width, height). Every up-down names its buddy:
// the edit before it in the template is not always the one it sets.
constexpr ControlTemplate kControls[] = {
    // Group boxes first, so that the controls inside them lie above.
    {kStaticId, kGroup, "Experimental", {93, 7, 62, 143}},
    {kStaticId, kGroup, "Component-1", {205, 6, 175, 144}},
    {kStaticId, kGroup, "Component-2", {428, 7, 201, 50}},
    {kStaticId, kGroup, "Component-3", {428, 58, 201, 43}},
    {kStaticId, kGroup, "Component-4", {428, 102, 201, 48}},

    {kComputeCommand,
     kButton,
     "Compute Spectrum",
     {661, 16, 38, 126},
     style::defaultButton | style::multiLine},
    {kQuitCommand, kButton, "Quit", {15, 15, 49, 25}},
    {kInfoCommand, kButton, "Info", {15, 46, 49, 25}},
    {kGetExpFile, kButton, "Get Experimental Spectrum", {15, 77, 49, 30}, style::multiLine},
    {kStoreSimFile, kButton, "Store Simulated Spectrum", {15, 113, 49, 30}, style::multiLine},

    // The sweep.
    {kStaticId, kLabel, "Frequency", {107, 25, 40, 8}},
    {kFrequencyEdit, kEdit, "", {108, 36, 34, 12}, kField, "frequency", 0, "Frequency (MHz)"},
    {kStaticId, kLabel, "MHz", {107, 49, 24, 8}},
    {kStaticId, kLabel, "B-min", {108, 66, 30, 8}},
    {kFieldMinEdit, kEdit, "", {107, 76, 34, 12}, kField, "fieldMin", 0, "B-min (gauss)"},
    {kStaticId, kLabel, "gauss", {108, 90, 24, 8}},
    {kStaticId, kLabel, "B-max", {107, 106, 30, 8}},
    {kFieldMaxEdit, kEdit, "", {107, 116, 34, 12}, kField, "fieldMax", 0, "B-max (gauss)"},
    {kStaticId, kLabel, "gauss", {108, 130, 24, 8}},

    // Component 1: g-value and line width, then each nucleus's spin (read-only, set by its
    // up-down) and splitting.
    {kStaticId, kLabel, "g-Value", {219, 18, 30, 8}},
    {kGValueEdits[0], kEdit, "", {219, 29, 28, 12}, kField, "c1.g", 0, "Component-1 g-Value"},
    {kStaticId, kLabel, "Linewidth", {219, 73, 34, 8}},
    {kLinewidthEdit, kEdit, "", {219, 85, 28, 12}, kField, "linewidth", 0, "Linewidth (gauss)"},
    {kStaticId, kLabel, "gauss", {216, 99, 24, 8}},
    {kStaticId, kLabel, "I-spin", {271, 18, 24, 8}},
    {kStaticId, kLabel, "A-value", {334, 18, 30, 8}},
    {1001, kEdit, "", {271, 29, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 1 (/2)"},
    {kStaticId, kLabel, "/2", {282, 31, 8, 8}},
    {1008, kUpDown, "", {290, 29, 21, 12}, kSpinUpDown, "c1.n1", 1001},
    {1033, kEdit, "", {334, 29, 28, 12}, kField, "c1.a1", 0, "Component-1 A-value 1"},
    {1003, kEdit, "", {271, 43, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 2 (/2)"},
    {kStaticId, kLabel, "/2", {282, 45, 8, 8}},
    {1010, kUpDown, "", {290, 43, 21, 12}, kSpinUpDown, "c1.n2", 1003},
    {1034, kEdit, "", {334, 43, 28, 12}, kField, "c1.a2", 0, "Component-1 A-value 2"},
    {1005, kEdit, "", {271, 61, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 3 (/2)"},
    {kStaticId, kLabel, "/2", {282, 63, 8, 8}},
    {1012, kUpDown, "", {290, 61, 21, 12}, kSpinUpDown, "c1.n3", 1005},
    {1035, kEdit, "", {334, 61, 28, 12}, kField, "c1.a3", 0, "Component-1 A-value 3"},
    {1007, kEdit, "", {271, 74, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 4 (/2)"},
    {kStaticId, kLabel, "/2", {282, 76, 8, 8}},
    {1014, kUpDown, "", {290, 74, 21, 12}, kSpinUpDown, "c1.n4", 1007},
    {1036, kEdit, "", {334, 74, 28, 12}, kField, "c1.a4", 0, "Component-1 A-value 4"},
    {1017, kEdit, "", {271, 87, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 5 (/2)"},
    {kStaticId, kLabel, "/2", {282, 89, 8, 8}},
    {1018, kUpDown, "", {290, 87, 21, 12}, kSpinUpDown, "c1.n5", 1017},
    {1037, kEdit, "", {334, 87, 28, 12}, kField, "c1.a5", 0, "Component-1 A-value 5"},
    {1021, kEdit, "", {271, 100, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 6 (/2)"},
    {kStaticId, kLabel, "/2", {282, 102, 8, 8}},
    {1022, kUpDown, "", {290, 100, 21, 12}, kSpinUpDown, "c1.n6", 1021},
    {1038, kEdit, "", {334, 100, 28, 12}, kField, "c1.a6", 0, "Component-1 A-value 6"},
    {1025, kEdit, "", {271, 113, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 7 (/2)"},
    {kStaticId, kLabel, "/2", {282, 115, 8, 8}},
    {1026, kUpDown, "", {290, 113, 21, 12}, kSpinUpDown, "c1.n7", 1025},
    {1039, kEdit, "", {334, 113, 28, 12}, kField, "c1.a7", 0, "Component-1 A-value 7"},
    {1029, kEdit, "", {271, 126, 10, 12}, kSpinField, {}, 0, "Component-1 I-spin 8 (/2)"},
    {kStaticId, kLabel, "/2", {282, 128, 8, 8}},
    {1030, kUpDown, "", {290, 126, 21, 12}, kSpinUpDown, "c1.n8", 1029},
    {1040, kEdit, "", {334, 126, 28, 12}, kField, "c1.a8", 0, "Component-1 A-value 8"},

    // Components 2 ... 4: g-value, two nuclei and the ratio of each.
    {kStaticId, kLabel, "g-Value", {443, 18, 30, 8}},
    {kStaticId, kLabel, "I-spin", {487, 18, 24, 8}},
    {kStaticId, kLabel, "A-value", {545, 18, 30, 8}},
    {kStaticId, kLabel, "Ratio", {589, 18, 24, 8}},
    {1064, kEdit, "", {443, 29, 28, 12}, kField, "c2.g", 0, "Component-2 g-Value"},
    {1041, kEdit, "", {488, 29, 10, 12}, kSpinField, {}, 0, "Component-2 I-spin 1 (/2)"},
    {kStaticId, kLabel, "/2", {499, 31, 8, 8}},
    {1042, kUpDown, "", {507, 29, 21, 12}, kSpinUpDown, "c2.n1", 1041},
    {1053, kEdit, "", {545, 29, 28, 12}, kField, "c2.a1", 0, "Component-2 A-value 1"},
    {1043, kEdit, "", {488, 41, 10, 12}, kSpinField, {}, 0, "Component-2 I-spin 2 (/2)"},
    {kStaticId, kLabel, "/2", {499, 43, 8, 8}},
    {1044, kUpDown, "", {507, 41, 21, 12}, kSpinUpDown, "c2.n2", 1043},
    {1054, kEdit, "", {545, 41, 28, 12}, kField, "c2.a2", 0, "Component-2 A-value 2"},
    {1059, kEdit, "", {589, 29, 28, 12}, kField, "c2.ratio", 0, "Component-2 Ratio"},
    {1065, kEdit, "", {443, 71, 28, 12}, kField, "c3.g", 0, "Component-3 g-Value"},
    {1045, kEdit, "", {489, 71, 10, 12}, kSpinField, {}, 0, "Component-3 I-spin 1 (/2)"},
    {kStaticId, kLabel, "/2", {500, 73, 8, 8}},
    {1046, kUpDown, "", {508, 71, 21, 12}, kSpinUpDown, "c3.n1", 1045},
    {1055, kEdit, "", {545, 71, 28, 12}, kField, "c3.a1", 0, "Component-3 A-value 1"},
    {1047, kEdit, "", {489, 83, 10, 12}, kSpinField, {}, 0, "Component-3 I-spin 2 (/2)"},
    {kStaticId, kLabel, "/2", {500, 85, 8, 8}},
    {1048, kUpDown, "", {508, 83, 21, 12}, kSpinUpDown, "c3.n2", 1047},
    {1056, kEdit, "", {545, 83, 28, 12}, kField, "c3.a2", 0, "Component-3 A-value 2"},
    {1060, kEdit, "", {589, 71, 28, 12}, kField, "c3.ratio", 0, "Component-3 Ratio"},
    {1066, kEdit, "", {443, 115, 28, 12}, kField, "c4.g", 0, "Component-4 g-Value"},
    {1049, kEdit, "", {489, 115, 10, 12}, kSpinField, {}, 0, "Component-4 I-spin 1 (/2)"},
    {kStaticId, kLabel, "/2", {500, 117, 8, 8}},
    {1050, kUpDown, "", {508, 115, 21, 12}, kSpinUpDown, "c4.n1", 1049},
    {1057, kEdit, "", {545, 115, 28, 12}, kField, "c4.a1", 0, "Component-4 A-value 1"},
    {1051, kEdit, "", {489, 127, 10, 12}, kSpinField, {}, 0, "Component-4 I-spin 2 (/2)"},
    {kStaticId, kLabel, "/2", {500, 129, 8, 8}},
    {1052, kUpDown, "", {508, 127, 21, 12}, kSpinUpDown, "c4.n2", 1051},
    {1058, kEdit, "", {545, 127, 28, 12}, kField, "c4.a2", 0, "Component-4 A-value 2"},
    {1061, kEdit, "", {589, 115, 28, 12}, kField, "c4.ratio", 0, "Component-4 Ratio"},

    // The hidden "n-times" column: present, set up at start, read by nothing.
    {kStaticId, kLabel, "n-times", {727, 18, 28, 8}, style::hidden},
    {1002, kEdit, "", {727, 29, 10, 12}, kSpinField | style::hidden},
    {1009, kUpDown, "", {740, 29, 21, 12}, kSpinUpDown | style::hidden, {}, 1002},
    {1004, kEdit, "", {727, 43, 10, 12}, kSpinField | style::hidden},
    {1011, kUpDown, "", {740, 43, 21, 12}, kSpinUpDown | style::hidden, {}, 1004},
    {1006, kEdit, "", {727, 61, 10, 12}, kSpinField | style::hidden},
    {1013, kUpDown, "", {740, 61, 21, 12}, kSpinUpDown | style::hidden, {}, 1006},
    {1015, kEdit, "", {727, 74, 10, 12}, kSpinField | style::hidden},
    {1016, kUpDown, "", {740, 74, 21, 12}, kSpinUpDown | style::hidden, {}, 1015},
    {1019, kEdit, "", {727, 87, 10, 12}, kSpinField | style::hidden},
    {1020, kUpDown, "", {740, 87, 21, 12}, kSpinUpDown | style::hidden, {}, 1019},
    {1023, kEdit, "", {727, 100, 10, 12}, kSpinField | style::hidden},
    {1024, kUpDown, "", {740, 100, 21, 12}, kSpinUpDown | style::hidden, {}, 1023},
    {1027, kEdit, "", {727, 113, 10, 12}, kSpinField | style::hidden},
    {1028, kUpDown, "", {740, 113, 21, 12}, kSpinUpDown | style::hidden, {}, 1027},
    {1031, kEdit, "", {727, 126, 10, 12}, kSpinField | style::hidden},
    {1032, kUpDown, "", {740, 126, 21, 12}, kSpinUpDown | style::hidden, {}, 1031},

    {kStaticId, ControlKind::icon, "CORVANEL", {801, 16, 21, 20}},
};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "Questions and remarks: the Bio-EPR Suite maintainers"},
    {1005, "Line positions: isotropic hyperfine splittings to first order"},
};

constexpr std::string_view kAboutSentences[] = {
    "PROGRAM \"Corvanel\" has two main applications: (1) an organic radical in solution with "
    "hyperfine splitting from up to eight nuclei and/or (2) a mixture of up to four different "
    "radicals with two nuclear spins (typically: spin traps). ",
    "All hyperfine interactions are isotropic (rapid tumbling limit) and first order (high "
    "field limit).",
};

constexpr platform::ExtraMenuEntry kMenuEntries[] = {
    kUndoEntry,        kRedoEntry,        kCopyEntry,           kOpenSessionEntry,
    kSaveSessionEntry, kFieldLabelsEntry, kStoreFieldAxisEntry, kExportFigureEntry};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Application:  Corvanel"},
    {"ProductVersion", "V 1.0 (2009)"},
};

}  // namespace

namespace {

// A radical's multiplet: five lines of intensities 1 : 4 : 6 : 4 : 1.
platform::ProgramIconShape corvanelIcon() {
    constexpr std::array<double, 5> kIntensities = {1.0, 4.0, 6.0, 4.0, 1.0};
    return platform::framedIcon(
        {0, 110, 120}, {242, 252, 252},
        {platform::iconTrace({0, 120, 150}, 1.4, 200, 13.0, platform::kIconMiddle, [&](double x) {
            double value = 0.0;
            for (std::size_t k = 0; k < kIntensities.size(); ++k) {
                value += kIntensities[k] / 6.0 * 1.2 *
                         platform::iconDerivative(x, (static_cast<double>(k) - 2.0) * 0.95, 0.13);
            }
            return value;
        })});
}

}  // namespace

const platform::ProgramResources& corvanelResources() {
    static const platform::ProgramResources resources{
        .name = "Corvanel",
        .startupErrorText = "Error initializing application Tamberlo",
        .dialog = {.resourceId = 101,
                   .caption = "    Corvanel",
                   .width = 850,
                   .height = 158,
                   .controls = kControls},
        .menuShape = platform::MenuShape::full,
        .menuEntries = kMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kStoreSimFile,
        .help = corvanelHelp(),
        .helpParameters = corvanelHelpParameters(),
        .about = {.caption = "About Corvanel",
                  .buttonCaption = "Close",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = corvanelIcon,
    };
    return resources;
}

}  // namespace epr::radicals
