#include "gstrain/marlinth_resources.hpp"

#include "gstrain/marlinth_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"
#include "shell/powder_menu.hpp"
#include "shell/session_menu.hpp"

namespace epr::gstrain {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStaticId;
namespace style = platform::style;

constexpr auto kButton = ControlKind::pushButton;
constexpr auto kEdit = ControlKind::edit;
constexpr auto kLabel = ControlKind::label;
constexpr auto kGroup = ControlKind::groupBox;

// Positions and sizes in dialog units (x, y, width, height). From left to right: the buttons,
// the sweep, grid and residual width, the five species, the compute button with its progress
// bar, the display settings. Every edit is left-aligned.
constexpr ControlTemplate kControls[] = {
    // Group boxes first, so that the controls inside them lie above.
    {kStaticId, kGroup, "    Experimental conditions", {85, 25, 122, 68}},
    {kStaticId, kGroup, "    Number of orientations", {85, 98, 121, 33}},
    {kStaticId, kGroup, "    Residual broadenings", {85, 136, 121, 30}},
    {kStaticId, kGroup, "    Adjust screen", {654, 65, 153, 102}},

    // Enter gives "Compute spectrum": it is the one default button, so that the button shown
    // as the default is the one Enter presses.
    {kComputeCommand,
     kButton,
     "Compute spectrum",
     {583, 26, 52, 141},
     style::defaultButton | style::multiLine},
    // Listed after the button, so that it lies above it, inside the button's rectangle.
    {kProgressBar,
     ControlKind::progressBar,
     "",
     {585, 28, 6, 135},
     style::vertical | style::smooth},
    {kQuitCommand, kButton, "Quit", {17, 25, 42, 27}},
    {kInfoCommand, kButton, "Info", {17, 63, 42, 27}},
    {kGetExpSpectrum, kButton, "Get Exp Spectrum", {17, 101, 42, 27}, style::multiLine},
    {kStoreSimSpectrum, kButton, "Store Sim Spectrum", {17, 139, 42, 27}, style::multiLine},
    {kResetDisplay, kButton, "reset", {759, 109, 28, 12}, style::multiLine},

    // The experimental conditions: label, field, unit on each row.
    {kStaticId, kLabel, "frequency", {90, 41, 40, 8}},
    {kFrequencyEdit, kEdit, "", {133, 39, 37, 12}, style::none, "frequency", 0, "frequency"},
    {kStaticId, kLabel, "MHz", {173, 41, 30, 8}},
    {kStaticId, kLabel, "B - min", {90, 63, 40, 8}},
    {kFieldMinEdit, kEdit, "", {133, 61, 37, 12}, style::none, "fieldMin", 0, "B - min"},
    {kStaticId, kLabel, "gauss", {173, 63, 30, 8}},
    {kStaticId, kLabel, "B - max", {90, 78, 40, 8}},
    {kFieldMaxEdit, kEdit, "", {133, 76, 37, 12}, style::none, "fieldMax", 0, "B - max"},
    {kStaticId, kLabel, "gauss", {173, 78, 30, 8}},

    // The orientation grid: cosTheta x Phi.
    {kStaticId, kLabel, "cosTheta", {89, 114, 33, 8}},
    {kThetaStepsEdit, kEdit, "", {123, 112, 26, 12}, style::none, "thetaSteps", 0, "cosTheta"},
    {kStaticId, kLabel, "x", {152, 114, 6, 8}, style::centred},
    {kPhiStepsEdit, kEdit, "", {159, 112, 26, 12}, style::none, "phiSteps", 0, "Phi"},
    {kStaticId, kLabel, "Phi", {188, 114, 15, 8}},

    // The residual broadening.
    {kStaticId, kLabel, "w-0", {105, 150, 25, 8}},
    {kResidualWidthEdit, kEdit, "", {133, 148, 37, 12}, style::none, "residualWidth", 0, "w-0"},

    // The species: row labels on the left, one column per species headed by its box.
    {kStaticId, kLabel, "On/Off", {255, 8, 27, 8}},
    {kSpeciesBox[0],
     ControlKind::checkBox,
     "comp-1",
     {283, 7, 37, 10},
     style::none,
     "s1.enabled",
     0,
     "On/Off comp-1"},
    {kSpeciesBox[1],
     ControlKind::checkBox,
     "comp-2",
     {340, 7, 37, 10},
     style::none,
     "s2.enabled",
     0,
     "On/Off comp-2"},
    {kSpeciesBox[2],
     ControlKind::checkBox,
     "comp-3",
     {397, 7, 37, 10},
     style::none,
     "s3.enabled",
     0,
     "On/Off comp-3"},
    {kSpeciesBox[3],
     ControlKind::checkBox,
     "comp-4",
     {454, 7, 37, 10},
     style::none,
     "s4.enabled",
     0,
     "On/Off comp-4"},
    {kSpeciesBox[4],
     ControlKind::checkBox,
     "comp-5",
     {511, 7, 37, 10},
     style::none,
     "s5.enabled",
     0,
     "On/Off comp-5"},
    {kStaticId, kLabel, "g-x", {255, 27, 27, 8}},
    {1001, kEdit, "", {283, 25, 37, 12}, style::none, "s1.gX", 0, "g-x comp-1"},
    {1011, kEdit, "", {340, 25, 37, 12}, style::none, "s2.gX", 0, "g-x comp-2"},
    {1022, kEdit, "", {397, 25, 37, 12}, style::none, "s3.gX", 0, "g-x comp-3"},
    {1033, kEdit, "", {454, 25, 37, 12}, style::none, "s4.gX", 0, "g-x comp-4"},
    {1044, kEdit, "", {511, 25, 37, 12}, style::none, "s5.gX", 0, "g-x comp-5"},
    {kStaticId, kLabel, "g-y", {255, 40, 27, 8}},
    {1002, kEdit, "", {283, 38, 37, 12}, style::none, "s1.gY", 0, "g-y comp-1"},
    {1012, kEdit, "", {340, 38, 37, 12}, style::none, "s2.gY", 0, "g-y comp-2"},
    {1023, kEdit, "", {397, 38, 37, 12}, style::none, "s3.gY", 0, "g-y comp-3"},
    {1034, kEdit, "", {454, 38, 37, 12}, style::none, "s4.gY", 0, "g-y comp-4"},
    {1045, kEdit, "", {511, 38, 37, 12}, style::none, "s5.gY", 0, "g-y comp-5"},
    {kStaticId, kLabel, "g-z", {255, 53, 27, 8}},
    {1003, kEdit, "", {283, 51, 37, 12}, style::none, "s1.gZ", 0, "g-z comp-1"},
    {1013, kEdit, "", {340, 51, 37, 12}, style::none, "s2.gZ", 0, "g-z comp-2"},
    {1024, kEdit, "", {397, 51, 37, 12}, style::none, "s3.gZ", 0, "g-z comp-3"},
    {1035, kEdit, "", {454, 51, 37, 12}, style::none, "s4.gZ", 0, "g-z comp-4"},
    {1046, kEdit, "", {511, 51, 37, 12}, style::none, "s5.gZ", 0, "g-z comp-5"},
    {kStaticId, kLabel, "W-xx", {255, 70, 27, 8}},
    {1004, kEdit, "", {283, 68, 37, 12}, style::none, "s1.wXX", 0, "W-xx comp-1"},
    {1014, kEdit, "", {340, 68, 37, 12}, style::none, "s2.wXX", 0, "W-xx comp-2"},
    {1025, kEdit, "", {397, 68, 37, 12}, style::none, "s3.wXX", 0, "W-xx comp-3"},
    {1036, kEdit, "", {454, 68, 37, 12}, style::none, "s4.wXX", 0, "W-xx comp-4"},
    {1047, kEdit, "", {511, 68, 37, 12}, style::none, "s5.wXX", 0, "W-xx comp-5"},
    {kStaticId, kLabel, "W-yy", {255, 83, 27, 8}},
    {1005, kEdit, "", {283, 81, 37, 12}, style::none, "s1.wYY", 0, "W-yy comp-1"},
    {1015, kEdit, "", {340, 81, 37, 12}, style::none, "s2.wYY", 0, "W-yy comp-2"},
    {1026, kEdit, "", {397, 81, 37, 12}, style::none, "s3.wYY", 0, "W-yy comp-3"},
    {1037, kEdit, "", {454, 81, 37, 12}, style::none, "s4.wYY", 0, "W-yy comp-4"},
    {1048, kEdit, "", {511, 81, 37, 12}, style::none, "s5.wYY", 0, "W-yy comp-5"},
    {kStaticId, kLabel, "W-zz", {255, 96, 27, 8}},
    {1006, kEdit, "", {283, 94, 37, 12}, style::none, "s1.wZZ", 0, "W-zz comp-1"},
    {1016, kEdit, "", {340, 94, 37, 12}, style::none, "s2.wZZ", 0, "W-zz comp-2"},
    {1027, kEdit, "", {397, 94, 37, 12}, style::none, "s3.wZZ", 0, "W-zz comp-3"},
    {1038, kEdit, "", {454, 94, 37, 12}, style::none, "s4.wZZ", 0, "W-zz comp-4"},
    {1049, kEdit, "", {511, 94, 37, 12}, style::none, "s5.wZZ", 0, "W-zz comp-5"},
    {kStaticId, kLabel, "w-xy", {255, 114, 27, 8}},
    {1007, kEdit, "", {283, 112, 37, 12}, style::none, "s1.wXY", 0, "w-xy comp-1"},
    {1017, kEdit, "", {340, 112, 37, 12}, style::none, "s2.wXY", 0, "w-xy comp-2"},
    {1028, kEdit, "", {397, 112, 37, 12}, style::none, "s3.wXY", 0, "w-xy comp-3"},
    {1039, kEdit, "", {454, 112, 37, 12}, style::none, "s4.wXY", 0, "w-xy comp-4"},
    {1050, kEdit, "", {511, 112, 37, 12}, style::none, "s5.wXY", 0, "w-xy comp-5"},
    {kStaticId, kLabel, "w-xz", {255, 127, 27, 8}},
    {1008, kEdit, "", {283, 125, 37, 12}, style::none, "s1.wXZ", 0, "w-xz comp-1"},
    {1018, kEdit, "", {340, 125, 37, 12}, style::none, "s2.wXZ", 0, "w-xz comp-2"},
    {1029, kEdit, "", {397, 125, 37, 12}, style::none, "s3.wXZ", 0, "w-xz comp-3"},
    {1040, kEdit, "", {454, 125, 37, 12}, style::none, "s4.wXZ", 0, "w-xz comp-4"},
    {1051, kEdit, "", {511, 125, 37, 12}, style::none, "s5.wXZ", 0, "w-xz comp-5"},
    {kStaticId, kLabel, "w-yz", {255, 140, 27, 8}},
    {1009, kEdit, "", {283, 138, 37, 12}, style::none, "s1.wYZ", 0, "w-yz comp-1"},
    {1019, kEdit, "", {340, 138, 37, 12}, style::none, "s2.wYZ", 0, "w-yz comp-2"},
    {1030, kEdit, "", {397, 138, 37, 12}, style::none, "s3.wYZ", 0, "w-yz comp-3"},
    {1041, kEdit, "", {454, 138, 37, 12}, style::none, "s4.wYZ", 0, "w-yz comp-4"},
    {1052, kEdit, "", {511, 138, 37, 12}, style::none, "s5.wYZ", 0, "w-yz comp-5"},
    {kStaticId, kLabel, "ratio", {255, 157, 27, 8}},
    {1010, kEdit, "", {283, 155, 37, 12}, style::none, "s1.ratio", 0, "ratio comp-1"},
    {1020, kEdit, "", {340, 155, 37, 12}, style::none, "s2.ratio", 0, "ratio comp-2"},
    {1031, kEdit, "", {397, 155, 37, 12}, style::none, "s3.ratio", 0, "ratio comp-3"},
    {1042, kEdit, "", {454, 155, 37, 12}, style::none, "s4.ratio", 0, "ratio comp-4"},
    {1053, kEdit, "", {511, 155, 37, 12}, style::none, "s5.ratio", 0, "ratio comp-5"},

    // The display settings.
    {kStaticId, ControlKind::icon, "MARLINTH", {787, 26, 21, 20}},
    {kStaticId, kLabel, "blowup", {663, 81, 40, 8}},
    {kBlowupEdit, kEdit, "", {759, 79, 28, 12}, style::none, "plotBlowup", 0, "blowup"},
    {kBlowupTrackBar, ControlKind::trackBar, "", {663, 92, 125, 19}, style::noTicks},
    {kStaticId, kLabel, "offset", {663, 115, 40, 8}},
    {kOffsetTrackBar, ControlKind::trackBar, "", {663, 126, 125, 17}, style::noTicks},
    {kOffsetEdit, kEdit, "", {759, 142, 28, 12}, style::none, "plotOffset", 0, "offset"},
};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "Questions and remarks: the Bio-EPR Suite maintainers"},
    {1005, "g-strain: a symmetric width tensor, its off-diagonal elements skew the pattern"},
};

constexpr std::string_view kAboutSentences[] = {
    "PROGRAM 'Marlinth' generates a sumspectrum of up to five (effective) spin one-half species "
    "subject to g-strain. The concept of non-colinear g-strain is explained in The BOOK with "
    "reference to the original literature.",
    "In brief: protein conformational distributions create non-zero Wij linewidth elements, "
    "which in turn cause characteristic skewing of features in the powder spectrum. ",
    "Marlinth calculates spectra 'in g-space' and only after the heavy number crunching is done "
    "are the data converted to conventional B-space. Note that a field of zero gauss corresponds "
    "to an infinite g-value: ",
    " Marlinth has difficulty computing spectra close to zero field. The lower the field "
    "starting value Bmin, the more CPU time Marlinth will claim. The first 0-100 gauss are not "
    "covered at all.",
    "Marlinth is the suite's powder program with the line width turned into a g-strain tensor "
    "and the spectrum accumulated on a grid of g-values.",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Application:  Marlinth"},
    {"ProductVersion", "V 1.0 (2009)"},
};

// The program's own menu: the orientation average.
constexpr platform::ExtraMenuEntry kMenuEntries[] = {
    kUndoEntry,           kRedoEntry,         kCopyEntry,
    kOpenSessionEntry,    kSaveSessionEntry,  kFieldLabelsEntry,
    kStoreFieldAxisEntry, kExportFigureEntry, kConvergedPowderEntry};

}  // namespace

namespace {

// A powder line broadened by g-strain: wide and lopsided.
platform::ProgramIconShape marlinthIcon() {
    return platform::framedIcon(
        {150, 75, 0}, {255, 250, 240},
        {platform::iconTrace({215, 100, 0}, 2.2, 60, 11.0, platform::kIconMiddle, [](double x) {
            return 1.1 * platform::iconDerivative(x, -1.0, 0.45) +
                   0.75 * platform::iconDerivative(x, 0.9, 0.8);
        })});
}

}  // namespace

const platform::ProgramResources& marlinthResources() {
    static const platform::ProgramResources resources{
        .name = "Marlinth",
        .startupErrorText = "Error initializing application Tamberlo",
        .dialog = {.resourceId = 101,
                   .caption = "    Marlinth",
                   .width = 848,
                   .height = 177,
                   .controls = kControls},
        .menuShape = platform::MenuShape::full,
        .menuEntries = kMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kStoreSimSpectrum,
        .help = marlinthHelp(),
        .helpParameters = marlinthHelpParameters(),
        .about = {.caption = "About Marlinth",
                  .buttonCaption = "Close",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = marlinthIcon,
    };
    return resources;
}

}  // namespace epr::gstrain
