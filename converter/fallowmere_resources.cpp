#include "converter/fallowmere_resources.hpp"

#include "converter/fallowmere_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"

namespace epr::converter {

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
constexpr auto kUpDownStyle = style::setBuddyInt | style::arrowKeys;
constexpr auto kLineBox = style::readOnly;

// The head-line boxes stand in one column, 12 units apart, with their labels on the left.
constexpr int kLineTop = 7;
constexpr int kLineStep = 12;
constexpr int lineY(int row) {
    return kLineTop + kLineStep * (row - 1);
}

// Positions and sizes in dialog units (x, y, width, height). From left to right: the program
// buttons, the head lines, the input settings with the count found, the conversion, the output
// modifications.
constexpr ControlTemplate kControls[] = {
    // Group boxes first, so that the controls inside them lie above.
    {kStaticId, kGroup, "Specify input", {294, 14, 96, 76}},
    {kStaticId, kGroup, "Found in input", {294, 104, 96, 34}},
    {kStaticId, kGroup, "Modify output", {478, 10, 276, 128}},
    {kStaticId, ControlKind::blackFrame, "", {601, 22, 1, 110}},

    // The first default button is the one Enter presses.
    {kOpenMasterCommand,
     kButton,
     "Open     master file",
     {7, 73, 50, 34},
     style::defaultButton | style::multiLine},
    {kQuitCommand, kButton, "Quit", {7, 7, 50, 20}},
    {kInfoCommand, kButton, "Info", {7, 39, 50, 20}},
    {kSaveConvertedCommand, kButton, "Save converted file", {7, 113, 50, 30}, style::multiLine},

    {kStaticId, kLabel, "line   1", {92, lineY(1) + 2, 29, 8}},
    {1005, kEdit, "", {123, lineY(1), 159, 12}, kLineBox, {}, 0, "line   1"},
    {kStaticId, kLabel, "line   2", {92, lineY(2) + 2, 29, 8}},
    {1007, kEdit, "", {123, lineY(2), 159, 12}, kLineBox, {}, 0, "line   2"},
    {kStaticId, kLabel, "line   3", {92, lineY(3) + 2, 29, 8}},
    {1012, kEdit, "", {123, lineY(3), 159, 12}, kLineBox, {}, 0, "line   3"},
    {kStaticId, kLabel, "line   4", {92, lineY(4) + 2, 29, 8}},
    {1014, kEdit, "", {123, lineY(4), 159, 12}, kLineBox, {}, 0, "line   4"},
    {kStaticId, kLabel, "line   5", {92, lineY(5) + 2, 29, 8}},
    {1013, kEdit, "", {123, lineY(5), 159, 12}, kLineBox, {}, 0, "line   5"},
    {kStaticId, kLabel, "line   6", {92, lineY(6) + 2, 29, 8}},
    {1015, kEdit, "", {123, lineY(6), 159, 12}, kLineBox, {}, 0, "line   6"},
    {kStaticId, kLabel, "line   7", {92, lineY(7) + 2, 29, 8}},
    {1016, kEdit, "", {123, lineY(7), 159, 12}, kLineBox, {}, 0, "line   7"},
    {kStaticId, kLabel, "lin e  8", {92, lineY(8) + 2, 29, 8}},
    {1017, kEdit, "", {123, lineY(8), 159, 12}, kLineBox, {}, 0, "lin e  8"},
    {kStaticId, kLabel, "line   9", {92, lineY(9) + 2, 29, 8}},
    {1018, kEdit, "", {123, lineY(9), 159, 12}, kLineBox, {}, 0, "line   9"},
    {kStaticId, kLabel, "line 10", {92, lineY(10) + 2, 29, 8}},
    {1019, kEdit, "", {123, lineY(10), 159, 12}, kLineBox, {}, 0, "line 10"},
    {kStaticId, kLabel, "line 11", {92, lineY(11) + 2, 29, 8}},
    {1020, kEdit, "", {123, lineY(11), 159, 12}, kLineBox, {}, 0, "line 11"},

    // Input: the column mode and the heading lines to skip.
    {kTwoColumnBox,
     ControlKind::checkBox,
     "2 column file",
     {322, 28, 62, 12},
     style::none,
     "twoColumn",
     0,
     "2 column file"},
    {kStaticId, kLabel, "skip n comment lines", {300, 57, 56, 18}, style::multiLine},
    {kSkipLinesEdit,
     kEdit,
     "",
     {359, 59, 19, 12},
     style::none,
     "skipLines",
     0,
     "skip n comment lines"},
    {kSkipLinesUpDown, kUpDown, "", {359, 71, 20, 12}, kUpDownStyle, {}, kSkipLinesEdit},
    {kPointsFoundEdit, kEdit, "", {324, 118, 27, 12}, style::readOnly, {}, 0, "points"},
    {kStaticId, kLabel, "points", {354, 120, 30, 8}},

    {kConvertCommand,
     kButton,
     "Execute conversion to 1024 points",
     {420, 46, 40, 49},
     style::multiLine},

    // Output: the second derivative with its filter, the limits with the integral and the
    // straightening.
    {kStaticId, kLabel, "filter window (2n-1 points)", {486, 40, 48, 20}, style::multiLine},
    {kFilterWidthEdit,
     kEdit,
     "",
     {536, 44, 28, 12},
     style::none,
     "filterWidth",
     0,
     "filter window (2n-1 points)"},
    {kFilterWidthUpDown, kUpDown, "", {564, 44, 20, 12}, kUpDownStyle, {}, kFilterWidthEdit},
    {kSecondDerivativeCommand, kButton, "2nd derivative", {535, 77, 51, 20}, style::defaultButton},
    {kSaveSecondDerivativeCommand,
     kButton,
     "Save 2nd derivative",
     {536, 112, 50, 20},
     style::multiLine},

    {kStaticId, kLabel, " left limit", {605, 26, 22, 16}, style::multiLine},
    {kLeftLimitEdit, kEdit, "", {628, 28, 28, 12}, style::none, "leftLimit", 0, "left limit"},
    {kLeftLimitUpDown, kUpDown, "", {656, 28, 20, 12}, kUpDownStyle, {}, kLeftLimitEdit},
    {kStaticId, kLabel, "right limit", {605, 42, 23, 16}, style::multiLine},
    {kRightLimitEdit, kEdit, "", {629, 44, 28, 12}, style::none, "rightLimit", 0, "right limit"},
    {kRightLimitUpDown, kUpDown, "", {657, 44, 20, 12}, kUpDownStyle, {}, kRightLimitEdit},
    {kIntegralCommand, kButton, "1st integral", {627, 77, 51, 20}, style::defaultButton},
    {kSaveIntegralCommand, kButton, "Save 1st integral", {628, 112, 50, 20}, style::multiLine},
    {kStraightenCommand,
     kButton,
     "Straighten derivative through limits",
     {696, 25, 46, 35},
     style::defaultButton | style::multiLine},

    {kStaticId, ControlKind::icon, "Fallowmere", {822, 7, 21, 20}},
};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "LegalCopyright"},
    {1005, "Questions and remarks: the Bio-EPR Suite maintainers"},
};

constexpr std::string_view kAboutSentences[] = {
    "PROGRAM \"Fallowmere\" converts a file of n points (20 < n < 10000)  into a 1024 point file.",
    "Double-colum files (e.g. field-amplitude files of a commercial spectrometer) can be "
    "converted to single column files.",
    "Up to 27 heading comment lines can be chopped off.",
    "Original 1024-point files are unaffected.",
    "Optionally, the output is converted to 2nd derivative or to 1st integral.",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Application:  Fallowmere"},
    {"ProductVersion", "V 1.0 (2009)"},
    {"LegalCopyright", "Free for use in research and teaching."},
};

}  // namespace

namespace {

// A conversion: the measured points as steps, the converted trace through them.
platform::ProgramIconShape fallowmereIcon() {
    constexpr int kSteps = 12;
    const auto trace = [](double x) { return platform::iconDerivative(x, 0.0, 0.8); };
    platform::IconStroke steps{{60, 60, 60}, 1.8, {}};
    for (int i = 0; i < kSteps; ++i) {
        const double step = 2.0 * platform::kIconTraceHalfSpan / kSteps;
        const double left = -platform::kIconTraceHalfSpan + step * i;
        const double y = platform::kIconMiddle - trace(left + step / 2.0) * 17.0;
        steps.points.push_back({platform::iconX(left), y});
        steps.points.push_back({platform::iconX(left + step), y});
    }
    return platform::framedIcon(
        {70, 70, 70}, {248, 248, 248},
        {std::move(steps),
         platform::iconTrace({0, 160, 0}, 1.3, 60, 17.0, platform::kIconMiddle, trace)});
}

}  // namespace

const platform::ProgramResources& fallowmereResources() {
    static const platform::ProgramResources resources{
        .name = "Fallowmere",
        .startupErrorText = "Error initializing application Tamberlo",
        .dialog = {.resourceId = 101,
                   .caption = "    Fallowmere",
                   .width = 852,
                   .height = 146,
                   .controls = kControls},
        .menuShape = platform::MenuShape::full,
        .menuEntries = kPlotMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kSaveConvertedCommand,
        .help = fallowmereHelp(),
        .helpParameters = fallowmereHelpParameters(),
        .about = {.caption = "    About Fallowmere",
                  .buttonCaption = "Close",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = fallowmereIcon,
    };
    return resources;
}

}  // namespace epr::converter
