#include "integerspin/dunmerrow_resources.hpp"

#include "integerspin/dunmerrow_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"
#include "shell/powder_menu.hpp"
#include "shell/session_menu.hpp"

namespace epr::integerspin {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStaticId;
namespace style = platform::style;

constexpr auto kButton = ControlKind::pushButton;
constexpr auto kEdit = ControlKind::edit;
constexpr auto kLabel = ControlKind::label;
constexpr auto kGroup = ControlKind::groupBox;
constexpr auto kFileButton = style::multiLine;

// Positions and sizes in dialog units (x, y, width, height). Three blocks from left to right:
// Quit and Info, the file buttons of both modes with the sweep, the doublet with its grid and
// the compute button.
constexpr ControlTemplate kControls[] = {
    // Group boxes first, so that the controls inside them lie above.
    {kStaticId, kGroup, "System", {7, 7, 66, 83}},
    {kStaticId, kGroup, "I/O", {91, 7, 246, 83}},
    {kStaticId, kGroup, "Simulation", {351, 7, 272, 83}},

    {kComputeCommand,
     kButton,
     "Update simulation",
     {560, 21, 46, 62},
     style::defaultButton | style::multiLine},
    {kQuitCommand, kButton, "Quit", {15, 21, 50, 29}},
    {kInfoCommand, kButton, "Info", {15, 54, 50, 29}},
    {kGetParallelExpFile, kButton, "Get Exp File parallel mode", {99, 21, 50, 29}, kFileButton},
    {kStoreParallelSimFile,
     kButton,
     "Store Sim File parallel mode",
     {157, 21, 50, 29},
     kFileButton},
    {kGetNormalExpFile, kButton, "Get Exp File normal mode", {100, 54, 50, 29}, kFileButton},
    {kStoreNormalSimFile, kButton, "Store Sim File normal mode", {157, 54, 50, 29}, kFileButton},

    // The sweep: each label on the left of its field.
    {kStaticId, kLabel, "Bmin (gauss)", {220, 25, 50, 8}},
    {kFieldMinEdit, kEdit, "", {273, 21, 53, 17}, style::none, "fieldMin", 0, "Bmin (gauss)"},
    {kStaticId, kLabel, "Bmax (gauss)", {220, 47, 50, 8}},
    {kFieldMaxEdit, kEdit, "", {273, 43, 53, 17}, style::none, "fieldMax", 0, "Bmax (gauss)"},
    {kStaticId, kLabel, "Freq. (MHz)", {220, 69, 50, 8}},
    {kFrequencyEdit, kEdit, "", {273, 65, 53, 17}, style::none, "frequency", 0, "Freq. (MHz)"},

    // The doublet.
    {kStaticId, kLabel, "g-parallel", {358, 25, 48, 8}},
    {kGParallelEdit, kEdit, "", {409, 21, 53, 17}, style::none, "gParallel", 0, "g-parallel"},
    {kStaticId, kLabel, "bnul (gauss)", {358, 47, 48, 8}},
    {kSplittingWidthEdit,
     kEdit,
     "",
     {409, 43, 53, 17},
     style::none,
     "splittingWidth",
     0,
     "bnul (gauss)"},
    {kStaticId, kLabel, "brhom (gauss)", {358, 69, 48, 8}},
    {kSplittingCentreEdit,
     kEdit,
     "",
     {409, 65, 53, 17},
     style::none,
     "splittingCentre",
     0,
     "brhom (gauss)"},

    // The orientation grid: its label on the right of the field.
    {kCosThetaStepsEdit,
     kEdit,
     "",
     {488, 21, 31, 17},
     style::none,
     "cosThetaSteps",
     0,
     "steps in cosTheta"},
    {kStaticId, kLabel, "steps in cosTheta", {522, 21, 34, 18}, style::multiLine},

    {kStaticId, ControlKind::icon, "Dunmerrow", {821, 7, 21, 20}},
};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "LegalCopyright"},
    {1005, "Questions and remarks: the Bio-EPR Suite maintainers"},
};

constexpr std::string_view kAboutSentences[] = {
    "PROGRAM 'Dunmerrow' generates dual-mode powder spectra for integer spin systems that have "
    "one non-Kramers doublet with a small intra-doublet zero-field splitting.",
    "The examples shown at startup are the parallel-mode (red) and normal-mode (dark red) X-band "
    "spectra of the hydrated ferrous ion at 4.2 K.",
    "Line shape: a Gaussian distribution of the zero-field splitting; the normal-mode intensity "
    "carries the factor tan^2(theta)/2.",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Application Dunmerrow"},
    {"ProductVersion", "V 1.0 (2009)"},
    {"LegalCopyright", "Free for use in research and teaching."},
};

// Checked for the textbook law; the program's own law at start.
constexpr platform::ExtraMenuEntry kTextbookLawEntry{"&Options", "&Textbook intensity law",
                                                     kTextbookLawCommand, true, false};

// The program's own menu: the orientation average and the intensity law.
constexpr platform::ExtraMenuEntry kMenuEntries[] = {
    kUndoEntry,           kRedoEntry,         kCopyEntry,
    kOpenSessionEntry,    kSaveSessionEntry,  kFieldLabelsEntry,
    kStoreFieldAxisEntry, kExportFigureEntry, kConvergedPowderEntry,
    kTextbookLawEntry};

}  // namespace

namespace {

// A non-Kramers doublet: the parallel-mode peak in red, the normal-mode line in dark red.
platform::ProgramIconShape dunmerrowIcon() {
    return platform::framedIcon(
        {140, 0, 0}, {255, 246, 246},
        {platform::iconTrace({128, 0, 0}, 1.6, 60, 9.0, 20.0,
                             [](double x) { return platform::iconDerivative(x, 1.1, 0.45); }),
         platform::iconTrace({255, 0, 0}, 2.0, 60, 14.0, 25.0,
                             [](double x) { return platform::iconGaussian(x, -1.1, 0.5); })});
}

}  // namespace

const platform::ProgramResources& dunmerrowResources() {
    static const platform::ProgramResources resources{
        .name = "Dunmerrow",
        .startupErrorText = "Error initializing application Tamberlo",
        .dialog = {.resourceId = 101,
                   .caption = "     Dunmerrow",
                   .width = 849,
                   .height = 97,
                   .controls = kControls},
        .menuShape = platform::MenuShape::full,
        .menuEntries = kMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kStoreParallelSimFile,
        .help = dunmerrowHelp(),
        .helpParameters = dunmerrowHelpParameters(),
        .about = {.caption = "   About Dunmerrow",
                  .buttonCaption = "Close",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = dunmerrowIcon,
    };
    return resources;
}

}  // namespace epr::integerspin
