#include "rhombic/pellion_resources.hpp"

#include "rhombic/pellion_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"
#include "shell/powder_menu.hpp"
#include "shell/session_menu.hpp"

namespace epr::rhombic {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStaticId;
namespace style = platform::style;

constexpr auto kButton = ControlKind::pushButton;
constexpr auto kEdit = ControlKind::edit;
constexpr auto kLabel = ControlKind::label;
constexpr auto kGroup = ControlKind::groupBox;

// Positions and sizes in dialog units (x, y, width, height).
constexpr ControlTemplate kControls[] = {
    // Group boxes first, so that the controls inside them lie above.
    {kStaticId, kGroup, "Experimental parameters", {77, 7, 129, 88}},
    {kStaticId, kGroup, "Simulation parameters", {225, 7, 215, 89}},
    {kStaticId, kGroup, "Number of Orientations", {461, 7, 107, 89}},

    {kComputeCommand,
     kButton,
     "Update Simulation",
     {586, 7, 47, 88},
     style::defaultButton | style::multiLine},
    {kQuitCommand, kButton, "Quit", {7, 7, 48, 21}},
    {kInfoCommand, kButton, "Info", {7, 28, 48, 21}},
    {kGetExpFile, kButton, "Get Exp File", {7, 50, 48, 22}, style::multiLine},
    {kStoreSimFile, kButton, "Store Sim File", {7, 72, 48, 22}, style::multiLine},
    {kAbort,
     kButton,
     "abort",
     {813, 76, 28, 21},
     style::defaultButton | style::multiLine | style::hidden},

    // The sweep: label, field, unit on each row.
    {kStaticId, kLabel, "B-min", {84, 29, 30, 8}},
    {kFieldMinEdit, kEdit, "", {117, 26, 49, 14}, style::none, "fieldMin", 0, "B-min"},
    {kStaticId, kLabel, "gauss", {170, 29, 30, 8}},
    {kStaticId, kLabel, "B-max", {84, 50, 30, 8}},
    {kFieldMaxEdit, kEdit, "", {117, 47, 49, 14}, style::none, "fieldMax", 0, "B-max"},
    {kStaticId, kLabel, "gauss", {170, 50, 30, 8}},
    {kStaticId, kLabel, "Freq", {84, 74, 30, 8}},
    {kFrequencyEdit, kEdit, "", {117, 71, 49, 14}, style::none, "frequency", 0, "Freq"},
    {kStaticId, kLabel, "MHz", {170, 74, 30, 8}},

    // The tensors: column heads over the fields, row labels on the left.
    {kStaticId, kLabel, "Z", {267, 26, 49, 8}, style::centred},
    {kStaticId, kLabel, "Y", {325, 26, 49, 8}, style::centred},
    {kStaticId, kLabel, "X", {382, 26, 49, 8}, style::centred},
    {kStaticId, kLabel, "g-value", {231, 42, 34, 8}},
    {kGZEdit, kEdit, "", {267, 39, 49, 14}, style::none, "gZ", 0, "g-value Z"},
    {kGYEdit, kEdit, "", {325, 39, 49, 14}, style::none, "gY", 0, "g-value Y"},
    {kGXEdit, kEdit, "", {382, 39, 49, 14}, style::none, "gX", 0, "g-value X"},
    {kStaticId, kLabel, "W-value (gauss)", {231, 67, 34, 18}, style::multiLine},
    {kWidthZEdit, kEdit, "", {267, 69, 49, 14}, style::none, "widthZ", 0, "W-value (gauss) Z"},
    {kWidthYEdit, kEdit, "", {325, 69, 49, 14}, style::none, "widthY", 0, "W-value (gauss) Y"},
    {kWidthXEdit, kEdit, "", {382, 69, 49, 14}, style::none, "widthX", 0, "W-value (gauss) X"},

    // The orientation grid.
    {kStaticId, kLabel, "dim-1 (cosTheta)", {467, 35, 38, 18}, style::multiLine},
    {kThetaStepsEdit,
     kEdit,
     "",
     {507, 37, 49, 14},
     style::none,
     "thetaSteps",
     0,
     "dim-1 (cosTheta)"},
    {kStaticId, kLabel, "dim-2 (Phi)", {467, 65, 38, 18}, style::multiLine},
    {kPhiStepsEdit, kEdit, "", {507, 67, 49, 14}, style::none, "phiSteps", 0, "dim-2 (Phi)"},

    {kStaticId, ControlKind::icon, "Pellion", {676, 7, 21, 20}},
};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "LegalCopyright"},
};

constexpr std::string_view kAboutSentences[] = {
    "Powder average: cos(theta) in equal steps (equal solid angles), phi over a quadrant.",
    "Line shape: Gaussian absorption, anisotropic half width along the principal g axes.",
    "Transition probability for an effective S=1/2 with rhombic g.",
    "This program generates a simple (effective) S=1/2 spectrum with rhombic g-value and "
    "anisotropic linewidth, which can be compared to an experimental spectrum. ",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Pellion"},
    {"ProductVersion", "V 1.0 (2009)"},
    {"LegalCopyright", "Free for use in research and teaching."},
};

// The program's own menu: the orientation average.
constexpr platform::ExtraMenuEntry kMenuEntries[] = {
    kUndoEntry,           kRedoEntry,         kCopyEntry,
    kOpenSessionEntry,    kSaveSessionEntry,  kFieldLabelsEntry,
    kStoreFieldAxisEntry, kExportFigureEntry, kConvergedPowderEntry};

}  // namespace

namespace {

// A rhombic powder pattern: a peak at gz, a derivative at gy, a dip at gx.
platform::ProgramIconShape pellionIcon() {
    return platform::framedIcon(
        {0, 0, 160}, {250, 250, 255},
        {platform::iconTrace({220, 0, 0}, 2.0, 80, 10.0, platform::kIconMiddle, [](double x) {
            return 0.55 * platform::iconGaussian(x, -1.7, 0.3) +
                   1.4 * platform::iconDerivative(x, 0.0, 0.3) -
                   0.55 * platform::iconGaussian(x, 1.7, 0.3);
        })});
}

}  // namespace

const platform::ProgramResources& pellionResources() {
    static const platform::ProgramResources resources{
        .name = "Pellion",
        .startupErrorText = "Error initializing application Tamberlo",
        .dialog = {.resourceId = 101,
                   .caption = "Pellion",
                   .width = 848,
                   .height = 104,
                   .controls = kControls},
        .menuShape = platform::MenuShape::brief,
        .menuEntries = kMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kStoreSimFile,
        .help = pellionHelp(),
        .helpParameters = pellionHelpParameters(),
        .about = {.caption = "About Pellion",
                  .buttonCaption = "OK",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = pellionIcon,
    };
    return resources;
}

}  // namespace epr::rhombic
