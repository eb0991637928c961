#include "editor/hobbelin_resources.hpp"

#include "editor/hobbelin_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"

namespace epr::editor {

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
constexpr auto kNumberBox = style::centred;
constexpr auto kReadOut = style::centred | style::readOnly;
constexpr auto kStepper = style::setBuddyInt | style::arrowKeys;

// Positions and sizes in dialog units (x, y, width, height). From left to right: Control (Quit,
// Info, Store), Input (the MASTER and SLAVE columns with the buttons between them), the
// difference, spin counting, the g read-out and the program's icon.
constexpr ControlTemplate kControls[] = {
    // Group boxes first, so that the controls inside them lie above.
    {kStaticId, kGroup, "Control", {7, 7, 67, 120}},
    {kStaticId, kGroup, "Input", {81, 7, 250, 120}},
    {kStaticId, kGroup, "MASTER", {137, 22, 64, 105}},
    {kStaticId, kGroup, "SLAVE", {201, 22, 64, 105}},
    {kStaticId, kGroup, "Difference spectrum", {339, 7, 73, 120}},
    {kStaticId, kGroup, "Spin counting", {420, 7, 148, 120}},
    {kStaticId, kGroup, "Integration limits", {434, 21, 122, 63}},
    {kStaticId, kGroup, "g Value", {575, 7, 75, 120}},
    {kStaticId, kGroup, "", {658, 7, 182, 120}},

    {kQuitCommand, kButton, "Quit", {18, 24, 42, 24}},
    {kInfoCommand, kButton, "Info", {18, 51, 42, 24}},
    {kStoreDifferenceButton, kButton, "Store A-B difference", {18, 94, 42, 24}, style::multiLine},
    {kGetMasterButton,
     kButton,
     "Get A spectrum",
     {147, 34, 42, 24},
     style::defaultButton | style::multiLine},
    {kGetSlaveButton, kButton, "Get B spectrum", {211, 34, 42, 24}, style::multiLine},

    // The sweeps: the row labels on the left of the MASTER column, a little left of where the
    // narrower dialog font of the original layout had them, so that "Bmin  (gauss)" shows whole.
    {kStaticId, kLabel, "Freq   (MHz)", {87, 66, 49, 8}},
    {kStaticId, kLabel, "Bmin  (gauss)", {87, 86, 49, 8}},
    {kStaticId, kLabel, "Bmax (gauss)", {87, 104, 49, 8}},
    {kMasterFrequencyBox,
     kEdit,
     "",
     {148, 63, 42, 14},
     kNumberBox,
     "masterFrequency",
     0,
     "MASTER Freq   (MHz)"},
    {kMasterFieldMinBox,
     kEdit,
     "",
     {147, 82, 42, 14},
     kNumberBox,
     "masterFieldMin",
     0,
     "MASTER Bmin  (gauss)"},
    {kMasterFieldMaxBox,
     kEdit,
     "",
     {147, 101, 42, 14},
     kNumberBox,
     "masterFieldMax",
     0,
     "MASTER Bmax (gauss)"},
    {kSlaveFrequencyBox,
     kEdit,
     "",
     {211, 63, 42, 14},
     kNumberBox,
     "slaveFrequency",
     0,
     "SLAVE Freq   (MHz)"},
    {kSlaveFieldMinBox,
     kEdit,
     "",
     {211, 82, 42, 14},
     kNumberBox,
     "slaveFieldMin",
     0,
     "SLAVE Bmin  (gauss)"},
    {kSlaveFieldMaxBox,
     kEdit,
     "",
     {211, 101, 42, 14},
     kNumberBox,
     "slaveFieldMax",
     0,
     "SLAVE Bmax (gauss)"},
    {kAdjustButton, kButton, "Adjust B to A-settings", {279, 34, 39, 24}, style::multiLine},
    {kExchangeButton, kButton, "exchange A and B", {281, 94, 39, 24}, style::multiLine},

    // The difference.
    {kStaticId, kLabel, "B-amplitude", {355, 49, 41, 8}, style::alignRight},
    {kBAmplitudeBox, kEdit, "", {358, 63, 38, 14}, kNumberBox, "bAmplitude", 0, "B-amplitude"},
    {kSubtractButton, kButton, "Subtract", {352, 96, 47, 22}},

    // Spin counting: each limit box with its up-down below it.
    {kStaticId, kLabel, "LEFT", {466, 35, 20, 8}},
    {kLeftBox, kEdit, "", {456, 46, 35, 14}, kReadOut, {}, 0, "LEFT"},
    {kLeftUpDown, kUpDown, "", {456, 60, 35, 17}, kStepper, "leftLimit", kLeftBox},
    {kStaticId, kLabel, "RIGHT", {514, 35, 22, 8}},
    {kRightBox, kEdit, "", {506, 46, 35, 14}, kReadOut, {}, 0, "RIGHT"},
    {kRightUpDown, kUpDown, "", {506, 60, 35, 17}, kStepper, "rightLimit", kRightBox},
    {kIntegrateButton, kButton, "Integrate", {508, 96, 47, 22}},
    {kStaticId, kLabel, "2ND INTEGRAL", {435, 90, 54, 8}},
    {kDoubleIntegralBox, kEdit, "", {435, 101, 54, 14}, kReadOut, {}, 0, "2ND INTEGRAL"},

    // The g cursor and its read-out.
    {kCursorBox, kEdit, "", {597, 46, 35, 14}, kReadOut, {}, 0, "g cursor"},
    {kCursorUpDown, kUpDown, "", {597, 60, 35, 17}, kStepper, {}, kCursorBox},
    {kStaticId, kLabel, "g-value", {599, 88, 30, 8}, style::centred},
    {kGValueBox, kEdit, "", {590, 100, 48, 14}, kReadOut, {}, 0, "g-value"},

    {kStaticId, ControlKind::icon, "Hobbelin", {739, 53, 21, 20}},
};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "LegalCopyright"},
    {1005, "Questions and remarks: the Bio-EPR Suite maintainers"},
};

constexpr std::string_view kAboutSentences[] = {
    "This program reads a MASTER (sample) and a SLAVE (baseline) spectrum to create difference "
    "spectra, to calculate the double integral, and to read-out g-values.",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Hobbelin Application"},
    {"ProductVersion", "V 1.0 (2009)"},
    {"LegalCopyright", "Free for use in research and teaching."},
};

}  // namespace

namespace {

// A spectrum on a curved baseline (dark green) and its integral (black).
platform::ProgramIconShape hobbelinIcon() {
    return platform::framedIcon(
        {0, 100, 0}, {246, 252, 246},
        {platform::iconTrace({0, 110, 0}, 1.8, 80, 9.0, 13.0,
                             [](double x) {
                                 return 0.9 * platform::iconDerivative(x, -0.3, 0.35) +
                                        0.12 * x * x - 0.3;
                             }),
         platform::iconTrace({0, 0, 0}, 1.8, 40, 4.5, 23.5,
                             [](double x) { return std::tanh((x + 0.3) / 0.5); })});
}

}  // namespace

const platform::ProgramResources& hobbelinResources() {
    static const platform::ProgramResources resources{
        .name = "Hobbelin",
        .startupErrorText = "Error initializing application Hobbelin",
        .dialog = {.resourceId = kHobbelinDialogResource,
                   .caption = "Hobbelin",
                   .width = 848,
                   .height = 134,
                   .controls = kControls},
        .menuShape = platform::MenuShape::brief,
        .menuEntries = kPlotMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kStoreDifferenceButton,
        .help = hobbelinHelp(),
        .helpParameters = hobbelinHelpParameters(),
        .about = {.caption = "About Hobbelin",
                  .buttonCaption = "OK",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = hobbelinIcon,
    };
    return resources;
}

}  // namespace epr::editor
