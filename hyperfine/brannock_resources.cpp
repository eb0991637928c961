#include "hyperfine/brannock_resources.hpp"

#include "hyperfine/brannock_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"
#include "shell/model_menu.hpp"
#include "shell/powder_menu.hpp"
#include "shell/session_menu.hpp"

namespace epr::hyperfine {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStaticId;
namespace style = platform::style;

constexpr auto kButton = ControlKind::pushButton;
constexpr auto kEdit = ControlKind::edit;
constexpr auto kLabel = ControlKind::label;
constexpr auto kFrame = ControlKind::blackFrame;
// Every parameter edit but the relative intensities centres its text.
constexpr auto kField = style::centred;

// Positions and sizes in dialog units (x, y, width, height). Blocks from left to right: the
// buttons and the sweep, the spins of both components, the tensors of component 1 with its
// progress bar, the grid and the display settings, the tensors of component 2 with its bar.
constexpr ControlTemplate kControls[] = {
    // Enter gives "Update spectrum": it is the one default button, so that the button shown as
    // the default is the one Enter presses.
    {kComputeCommand, kButton, "Update spectrum", {528, 130, 81, 23}, style::defaultButton},
    {kQuitCommand, kButton, "Quit", {17, 15, 36, 23}},
    {kInfoCommand, kButton, "Info", {61, 15, 36, 23}},
    {kGetExpFile, kButton, "Get Exp File", {17, 47, 36, 23}, style::multiLine},
    {kStoreSimFile, kButton, "Store Sim File", {61, 47, 36, 23}, style::multiLine},
    {kResetDisplay, kButton, "reset", {586, 62, 28, 12}, style::multiLine},

    {kStaticId, kFrame, "", {119, 7, 5, 146}},
    {kStaticId, kFrame, "", {279, 7, 5, 146}},
    {kStaticId, kFrame, "", {497, 7, 5, 146}},
    {kStaticId, kFrame, "", {634, 7, 5, 146}},

    // The sweep.
    {kStaticId, kLabel, "Bmin (gauss)", {8, 97, 52, 8}, style::alignRight},
    {kFieldMinEdit, kEdit, "", {62, 95, 36, 12}, kField, "fieldMin", 0, "Bmin (gauss)"},
    {kStaticId, kLabel, "Bmax(gauss)", {8, 113, 52, 8}, style::alignRight},
    {kFieldMaxEdit, kEdit, "", {62, 111, 36, 12}, kField, "fieldMax", 0, "Bmax(gauss)"},
    {kStaticId, kLabel, "Freq. (MHz)", {8, 143, 53, 8}, style::alignRight},
    {kFrequencyEdit, kEdit, "", {63, 141, 36, 12}, kField, "frequency", 0, "Freq. (MHz)"},

    // The spins, counts and intensities of both components.
    {kStaticId, kLabel, "Comp-1", {193, 9, 32, 8}, style::centred},
    {kStaticId, kLabel, "Comp-2", {224, 9, 32, 8}, style::centred},
    {kStaticId, kLabel, "Rel. intensity", {128, 24, 64, 8}, style::alignRight},
    {kRelativeIntensityEdit1,
     kEdit,
     "",
     {196, 22, 28, 12},
     style::readOnly,
     "c1.relativeIntensity",
     0,
     "Rel. intensity Comp-1"},
    {kRelativeIntensityEdit2,
     kEdit,
     "",
     {227, 22, 28, 12},
     style::none,
     "c2.relativeIntensity",
     0,
     "Rel. intensity Comp-2"},
    {kStaticId, kLabel, "Metal spin I =", {128, 56, 64, 8}, style::alignRight},
    {kMetalSpinEdit1,
     kEdit,
     "",
     {196, 54, 28, 12},
     kField,
     "c1.metalSpin",
     0,
     "Metal spin I = Comp-1"},
    {kMetalSpinEdit2,
     kEdit,
     "",
     {227, 54, 28, 12},
     kField,
     "c2.metalSpin",
     0,
     "Metal spin I = Comp-2"},
    {kStaticId, kLabel, "nat Cu/Mo/W", {128, 69, 64, 8}, style::alignRight},
    {kNaturalAbundanceBox1,
     ControlKind::checkBox,
     "",
     {206, 68, 10, 10},
     style::none,
     "c1.naturalAbundance",
     0,
     "nat Cu/Mo/W Comp-1"},
    {kNaturalAbundanceBox2,
     ControlKind::checkBox,
     "",
     {236, 68, 10, 10},
     style::none,
     "c2.naturalAbundance",
     0,
     "nat Cu/Mo/W Comp-2"},
    // The exact model's metal g_n, hidden with the second-order model.
    {kMetalNuclearGLabel,
     kLabel,
     "Metal g_n =",
     {128, 85, 64, 8},
     style::alignRight | style::hidden},
    {kMetalNuclearGEdit1,
     kEdit,
     "",
     {196, 83, 28, 12},
     kField | style::hidden,
     "c1.metalNuclearG",
     0,
     "Metal g_n = Comp-1"},
    {kMetalNuclearGEdit2,
     kEdit,
     "",
     {227, 83, 28, 12},
     kField | style::hidden,
     "c2.metalNuclearG",
     0,
     "Metal g_n = Comp-2"},
    {kStaticId, kLabel, "Ligand spin I =", {128, 102, 64, 8}, style::alignRight},
    {kLigandSpinEdit1,
     kEdit,
     "",
     {196, 100, 28, 12},
     kField,
     "c1.ligandSpin",
     0,
     "Ligand spin I = Comp-1"},
    {kLigandSpinEdit2,
     kEdit,
     "",
     {227, 100, 28, 12},
     kField,
     "c2.ligandSpin",
     0,
     "Ligand spin I = Comp-2"},
    {kStaticId, kLabel, "Number (1-6) =", {128, 116, 64, 8}, style::alignRight},
    {kLigandCountEdit1,
     kEdit,
     "",
     {196, 114, 28, 12},
     kField,
     "c1.ligandCount",
     0,
     "Number (1-6) = Comp-1"},
    {kLigandCountEdit2,
     kEdit,
     "",
     {227, 114, 28, 12},
     kField,
     "c2.ligandCount",
     0,
     "Number (1-6) = Comp-2"},
    {kStaticId, kLabel, "Extra ligand I =", {128, 143, 64, 8}, style::alignRight},
    {kExtraSpinEdit1,
     kEdit,
     "",
     {196, 141, 28, 12},
     kField,
     "c1.extraSpin",
     0,
     "Extra ligand I = Comp-1"},
    {kExtraSpinEdit2,
     kEdit,
     "",
     {227, 141, 28, 12},
     kField,
     "c2.extraSpin",
     0,
     "Extra ligand I = Comp-2"},

    // The tensors, in the columns Z, Y, X.
    {kStaticId, kLabel, "Comp-1", {376, 1, 40, 8}, style::centred},
    {kStaticId, kLabel, "Z-1", {342, 11, 34, 8}, style::centred},
    {kStaticId, kLabel, "Y-1", {379, 11, 34, 8}, style::centred},
    {kStaticId, kLabel, "X-1", {415, 11, 34, 8}, style::centred},
    {kStaticId, kLabel, "Comp-2", {732, 1, 40, 8}, style::centred},
    {kStaticId, kLabel, "Z-2", {698, 10, 34, 8}, style::centred},
    {kStaticId, kLabel, "Y-2", {735, 10, 34, 8}, style::centred},
    {kStaticId, kLabel, "X-2", {771, 10, 34, 8}, style::centred},
    {kStaticId, kLabel, "g-value =", {290, 23, 48, 8}, style::alignRight},
    {1014, kEdit, "", {342, 21, 34, 12}, kField, "c1.gZ", 0, "g-value = Z-1"},
    {1015, kEdit, "", {379, 21, 34, 12}, kField, "c1.gY", 0, "g-value = Y-1"},
    {1016, kEdit, "", {415, 21, 34, 12}, kField, "c1.gX", 0, "g-value = X-1"},
    {kStaticId, kLabel, "width W =", {290, 36, 48, 8}, style::alignRight},
    {1017, kEdit, "", {342, 34, 34, 12}, kField, "c1.widthZ", 0, "width W = Z-1"},
    {1019, kEdit, "", {379, 34, 34, 12}, kField, "c1.widthY", 0, "width W = Y-1"},
    {1020, kEdit, "", {415, 34, 34, 12}, kField, "c1.widthX", 0, "width W = X-1"},
    {kStaticId, kLabel, "metal A =", {290, 59, 48, 8}, style::alignRight},
    {1021, kEdit, "", {342, 57, 34, 12}, kField, "c1.metalAZ", 0, "metal A = Z-1"},
    {1022, kEdit, "", {379, 57, 34, 12}, kField, "c1.metalAY", 0, "metal A = Y-1"},
    {1023, kEdit, "", {415, 57, 34, 12}, kField, "c1.metalAX", 0, "metal A = X-1"},
    {kStaticId, kLabel, "asym B =", {290, 72, 48, 8}, style::alignRight},
    {1024, kEdit, "", {342, 70, 34, 12}, kField, "c1.asymBZ", 0, "asym B = Z-1"},
    {1025, kEdit, "", {379, 70, 34, 12}, kField, "c1.asymBY", 0, "asym B = Y-1"},
    {1026, kEdit, "", {415, 70, 34, 12}, kField, "c1.asymBX", 0, "asym B = X-1"},
    {kStaticId, kLabel, "asym C =", {290, 85, 48, 8}, style::alignRight},
    {1027, kEdit, "", {342, 83, 34, 12}, kField, "c1.asymCZ", 0, "asym C = Z-1"},
    {1028, kEdit, "", {379, 83, 34, 12}, kField, "c1.asymCY", 0, "asym C = Y-1"},
    {1029, kEdit, "", {415, 83, 34, 12}, kField, "c1.asymCX", 0, "asym C = X-1"},
    {kStaticId, kLabel, "ligand A =", {290, 115, 48, 8}, style::alignRight},
    {1030, kEdit, "", {342, 113, 34, 12}, kField, "c1.ligandAZ", 0, "ligand A = Z-1"},
    {1031, kEdit, "", {379, 113, 34, 12}, kField, "c1.ligandAY", 0, "ligand A = Y-1"},
    {1032, kEdit, "", {415, 113, 34, 12}, kField, "c1.ligandAX", 0, "ligand A = X-1"},
    {kStaticId, kLabel, "extra   A =", {290, 143, 48, 8}, style::alignRight},
    {1033, kEdit, "", {342, 141, 34, 12}, kField, "c1.extraAZ", 0, "extra   A = Z-1"},
    {1034, kEdit, "", {379, 141, 34, 12}, kField, "c1.extraAY", 0, "extra   A = Y-1"},
    {1035, kEdit, "", {415, 141, 34, 12}, kField, "c1.extraAX", 0, "extra   A = X-1"},
    {kStaticId, kLabel, "g-value =", {645, 22, 48, 8}, style::alignRight},
    {1036, kEdit, "", {698, 20, 34, 12}, kField, "c2.gZ", 0, "g-value = Z-2"},
    {1037, kEdit, "", {735, 20, 34, 12}, kField, "c2.gY", 0, "g-value = Y-2"},
    {1038, kEdit, "", {771, 20, 34, 12}, kField, "c2.gX", 0, "g-value = X-2"},
    {kStaticId, kLabel, "width W =", {645, 35, 48, 8}, style::alignRight},
    {1039, kEdit, "", {698, 33, 34, 12}, kField, "c2.widthZ", 0, "width W = Z-2"},
    {1040, kEdit, "", {735, 33, 34, 12}, kField, "c2.widthY", 0, "width W = Y-2"},
    {1041, kEdit, "", {771, 33, 34, 12}, kField, "c2.widthX", 0, "width W = X-2"},
    {kStaticId, kLabel, "metal A =", {645, 58, 48, 8}, style::alignRight},
    {1042, kEdit, "", {698, 56, 34, 12}, kField, "c2.metalAZ", 0, "metal A = Z-2"},
    {1043, kEdit, "", {735, 56, 34, 12}, kField, "c2.metalAY", 0, "metal A = Y-2"},
    {1044, kEdit, "", {772, 56, 34, 12}, kField, "c2.metalAX", 0, "metal A = X-2"},
    {kStaticId, kLabel, "asym B =", {645, 71, 48, 8}, style::alignRight},
    {1045, kEdit, "", {698, 69, 34, 12}, kField, "c2.asymBZ", 0, "asym B = Z-2"},
    {1046, kEdit, "", {735, 69, 34, 12}, kField, "c2.asymBY", 0, "asym B = Y-2"},
    {1047, kEdit, "", {772, 69, 34, 12}, kField, "c2.asymBX", 0, "asym B = X-2"},
    {kStaticId, kLabel, "asym C =", {645, 85, 48, 8}, style::alignRight},
    {1048, kEdit, "", {698, 83, 34, 12}, kField, "c2.asymCZ", 0, "asym C = Z-2"},
    {1049, kEdit, "", {735, 83, 34, 12}, kField, "c2.asymCY", 0, "asym C = Y-2"},
    {1050, kEdit, "", {771, 83, 34, 12}, kField, "c2.asymCX", 0, "asym C = X-2"},
    {kStaticId, kLabel, "ligand A =", {645, 115, 48, 8}, style::alignRight},
    {1051, kEdit, "", {697, 113, 34, 12}, kField, "c2.ligandAZ", 0, "ligand A = Z-2"},
    {1052, kEdit, "", {735, 113, 34, 12}, kField, "c2.ligandAY", 0, "ligand A = Y-2"},
    {1053, kEdit, "", {771, 113, 34, 12}, kField, "c2.ligandAX", 0, "ligand A = X-2"},
    {kStaticId, kLabel, "extra   A =", {645, 143, 48, 8}, style::alignRight},
    {1054, kEdit, "", {698, 141, 34, 12}, kField, "c2.extraAZ", 0, "extra   A = Z-2"},
    {1055, kEdit, "", {736, 141, 34, 12}, kField, "c2.extraAY", 0, "extra   A = Y-2"},
    {1056, kEdit, "", {772, 141, 34, 12}, kField, "c2.extraAX", 0, "extra   A = X-2"},

    {kProgressBar1,
     ControlKind::progressBar,
     "",
     {464, 22, 11, 131},
     style::vertical | style::smooth},
    {kProgressBar2,
     ControlKind::progressBar,
     "",
     {819, 22, 11, 131},
     style::vertical | style::smooth},

    // The orientation grid and the display settings.
    {kStaticId, kLabel, "cos Theta", {531, 10, 40, 8}, style::centred},
    {kThetaStepsEdit, kEdit, "", {533, 20, 36, 12}, kField, "thetaSteps", 0, "cos Theta"},
    {kStaticId, kLabel, "Phi", {574, 10, 36, 8}, style::centred},
    {kPhiStepsEdit, kEdit, "", {574, 20, 36, 12}, kField, "phiSteps", 0, "Phi"},
    {kStaticId, ControlKind::icon, "BRANNOCK", {557, 37, 21, 20}},
    {kStaticId, kLabel, "blowup / offset", {523, 66, 60, 8}},
    {kBlowupTrackBar, ControlKind::trackBar, "", {523, 79, 64, 15}, style::noTicks},
    {kBlowupEdit, kEdit, "", {586, 80, 28, 12}, kField, "plotBlowup", 0, "blowup"},
    {kOffsetTrackBar, ControlKind::trackBar, "", {524, 100, 64, 15}, style::noTicks},
    {kOffsetEdit, kEdit, "", {586, 100, 28, 12}, kField, "plotOffset", 0, "offset"},
};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "Questions and remarks: the Bio-EPR Suite maintainers"},
    {1005, "Metal lines: second-order perturbation theory for S=1/2 with coaxial g and A"},
    {1006, "Ligand lines: first order, binomial-type patterns of equivalent nuclei"},
};

constexpr std::string_view kAboutSentences[] = {
    "This program computes S=1/2 spectra with metal hyperfine (up to second order) plus 1-6 "
    "identical ligands (first order) plus one extra ligand (first order). The spectra of two "
    "different components can be added.",
    "The metal nuclear spin can be in the range from I=0 to I=9/2; the ligand nuclear spins can "
    "be in the range from I=0 to I=5/2.",
    "Checking the \"nat Cu/Mo/W\" box will result in a natural abundance spectrum for that "
    "component (for copper give the A-values for 65Cu). ",
    "The asymmetry parameters \"B\" and \"C\" define a linewidth that varies with metal nuclear "
    "orientation (A-strain):           W = W0 + B*mI + C*(mI)**2.",
    "Brannock grew out of Pellion, the suite's simple powder program, by adding the metal and "
    "ligand hyperfine structure and a second component.",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Brannock Application"},
    {"ProductVersion", "V 1.0 (2009)"},
};

// The program's own menu: the orientation average.
constexpr platform::ExtraMenuEntry kMenuEntries[] = {
    kUndoEntry,           kRedoEntry,         kCopyEntry,
    kOpenSessionEntry,    kSaveSessionEntry,  kFieldLabelsEntry,
    kStoreFieldAxisEntry, kExportFigureEntry, kConvergedPowderEntry,
    kExactModelEntry};

}  // namespace

namespace {

// A copper spectrum: the parallel quartet at low field, the strong perpendicular line.
platform::ProgramIconShape brannockIcon() {
    return platform::framedIcon(
        {0, 110, 60}, {245, 252, 247},
        {platform::iconTrace(
            {0, 70, 170}, 1.8, 120, 10.0, platform::kIconMiddle + 1.0, [](double x) {
                double value = 1.35 * platform::iconDerivative(x, 1.5, 0.3);
                for (int k = 0; k < 4; ++k) {
                    value += 0.4 * platform::iconGaussian(x, -2.1 + 0.55 * k, 0.12);
                }
                return value;
            })});
}

}  // namespace

const platform::ProgramResources& brannockResources() {
    static const platform::ProgramResources resources{
        .name = "Brannock",
        .startupErrorText = "Error initializing application Tamberlo",
        .dialog = {.resourceId = 101,
                   .caption = "  Brannock",
                   .width = 850,
                   .height = 160,
                   .controls = kControls},
        .menuShape = platform::MenuShape::full,
        .menuEntries = kMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kStoreSimFile,
        .help = brannockHelp(),
        .helpParameters = brannockHelpParameters(),
        .about = {.caption = "        About Brannock",
                  .buttonCaption = "Close",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = brannockIcon,
    };
    return resources;
}

}  // namespace epr::hyperfine
