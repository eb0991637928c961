#include "rhombogram/quellary_resources.hpp"

#include "rhombogram/quellary_help.hpp"

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"
#include "shell/model_menu.hpp"
#include "shell/powder_menu.hpp"

namespace epr::rhombogram {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::kStaticId;
namespace style = platform::style;

constexpr auto kButton = ControlKind::pushButton;
constexpr auto kEdit = ControlKind::edit;
constexpr auto kLabel = ControlKind::label;
constexpr auto kGroup = ControlKind::groupBox;
constexpr auto kRadio = ControlKind::radioButton;
constexpr auto kField = style::centred;
constexpr auto kDisplay = style::readOnly;
constexpr auto kHidden = style::hidden;

// Positions and sizes in dialog units (x, y, width, height). Blocks from left to right: the
// buttons, the sweep, the spin, the g-value rows, the rhombicity, the distribution, the fine
// tuning and the Boltzmann settings, which only the exact model shows.
constexpr ControlTemplate kControls[] = {
    // Group boxes first, so that the controls inside them lie above.
    {kStaticId, kGroup, "Experimental", {75, 17, 65, 109}},
    {kStaticId, kGroup, "SPIN", {157, 17, 60, 59}},
    {kStaticId, kGroup, "Effective g-values (gz, gy, gx)    ", {238, 18, 150, 108}},
    {kStaticId, kGroup, "Distribution", {491, 14, 133, 114}},
    {kStaticId, kGroup, "Fine tuning", {648, 15, 108, 114}},
    {kBoltzmannGroup, kGroup, "Boltzmann", {776, 47, 58, 82}, kHidden},

    {kQuitCommand, kButton, "Quit", {7, 17, 45, 18}},
    {kInfoCommand, kButton, "Info", {7, 47, 45, 18}},
    {kGetExpFile, kButton, "Get Exp File", {7, 77, 45, 18}},
    {kSaveSimFile, kButton, "Save Sim File", {7, 107, 45, 18}},

    // The sweep: each label above its field.
    {kStaticId, kLabel, "Bmin (G)", {82, 30, 52, 8}, style::centred},
    {kFieldMinEdit, kEdit, "", {90, 38, 36, 13}, kField, "fieldMin", 0, "Bmin (G)"},
    {kStaticId, kLabel, "Bmax (G)", {82, 53, 52, 8}, style::centred},
    {kFieldMaxEdit, kEdit, "", {90, 62, 36, 13}, kField, "fieldMax", 0, "Bmax (G)"},
    {kStaticId, kLabel, "Freq (MHz)", {82, 88, 52, 8}, style::centred},
    {kFrequencyEdit, kEdit, "", {90, 97, 36, 13}, kField, "frequency", 0, "Freq (MHz)"},

    // The spin: one group of four, far enough apart that their circles do not touch.
    {kSpin3Radio, kRadio, " S = 3 / 2", {168, 29, 46, 10}, style::groupStart, "twoS"},
    {kSpin5Radio, kRadio, " S = 5 / 2", {168, 40, 46, 10}, style::none, "twoS"},
    {kSpin7Radio, kRadio, " S = 7 / 2", {168, 51, 46, 10}, style::none, "twoS"},
    {kSpin9Radio, kRadio, " S = 9 / 2", {168, 62, 46, 10}, style::none, "twoS"},

    // The effective g-values of the five doublets, one row each.
    {kStaticId, kLabel, "|+/-1/2>", {245, 37, 30, 8}},
    {kFirstGRowDisplay, kEdit, "", {287, 37, 95, 14}, kDisplay, {}, 0, "|+/-1/2>"},
    {kStaticId, kLabel, "|+/-3/2>", {245, 55, 30, 8}},
    {kFirstGRowDisplay + 1, kEdit, "", {287, 55, 95, 14}, kDisplay, {}, 0, "|+/-3/2>"},
    {kStaticId, kLabel, "|+/-5/2>", {245, 71, 30, 8}},
    {kFirstGRowDisplay + 2, kEdit, "", {287, 71, 95, 14}, kDisplay, {}, 0, "|+/-5/2>"},
    {kStaticId, kLabel, "|+/-7/2>", {245, 90, 30, 8}},
    {kFirstGRowDisplay + 3, kEdit, "", {287, 89, 95, 14}, kDisplay, {}, 0, "|+/-7/2>"},
    {kStaticId, kLabel, "|+/-9/2>", {245, 109, 30, 8}},
    {kFirstGRowDisplay + 4, kEdit, "", {287, 109, 95, 14}, kDisplay, {}, 0, "|+/-9/2>"},

    // The rhombicity, stepped by the up-down through its hidden buddy. The buddy is named
    // explicitly: the control before the up-down in this list is the display 1008.
    {kStaticId, kLabel, "RHOMBICITY", {419, 20, 50, 8}},
    {kRhombicityDisplay,
     kEdit,
     "",
     {420, 30, 32, 14},
     kDisplay | style::centred,
     {},
     0,
     "RHOMBICITY"},
    {kRhombicityUpDown,
     ControlKind::upDown,
     "",
     {453, 30, 11, 14},
     style::arrowKeys | style::setBuddyInt | style::vertical,
     "rhombicityStep",
     kStepBuddyEdit},
    {kStaticId, kLabel, "Integer Input", {441, 47, 40, 8}, kHidden},
    {kStepBuddyEdit,
     kEdit,
     "",
     {441, 57, 16, 12},
     kHidden | kDisplay | style::numbersOnly,
     {},
     0,
     "Integer Input"},
    {501, ControlKind::blackFrame, "", {423, 72, 31, 1}, kHidden},
    // Enter gives "Update Spectrum": the one default button.
    {kUpdateSpectrum,
     kButton,
     "Update &Spectrum",
     {420, 96, 44, 27},
     style::defaultButton | style::multiLine},

    // The distribution of E/D.
    {kDistributionProgress,
     ControlKind::progressBar,
     "",
     {504, 27, 6, 96},
     style::vertical | style::smooth},
    {kStaticId, kLabel, "stand. dev.", {517, 27, 48, 8}, style::centred},
    {kStandardDeviationEdit,
     kEdit,
     "",
     {521, 36, 40, 13},
     kField,
     "standardDeviation",
     0,
     "stand. dev."},
    {kStaticId, kLabel, "nr of steps", {518, 63, 48, 8}, style::centred},
    {kDistributionStepsEdit,
     kEdit,
     "",
     {522, 72, 40, 13},
     kField,
     "distributionSteps",
     0,
     "nr of steps"},
    {kRelativeRadio, kRadio, " 0/00", {581, 36, 30, 10}, style::groupStart, "distributionMode"},
    {kAbsoluteRadio, kRadio, " ABS", {581, 47, 30, 10}, style::none, "distributionMode"},
    {kStaticId, kLabel, "Amplitude", {581, 88, 36, 8}},
    {kAmplitudeDisplay,
     kEdit,
     "",
     {577, 101, 39, 14},
     kDisplay | style::numbersOnly,
     {},
     0,
     "Amplitude"},
    {kDistributedSpectrum, kButton, "Distributed Spectrum", {522, 96, 40, 27}, style::multiLine},

    // The fine tuning.
    {kStaticId, kLabel, "Linewidth(G)", {655, 28, 48, 8}, style::centred},
    {kLinewidthEdit, kEdit, "", {661, 36, 36, 13}, kField, "linewidth", 0, "Linewidth(G)"},
    {kStaticId, kLabel, "g-real", {655, 55, 48, 8}, style::centred},
    {kGRealEdit, kEdit, "", {661, 64, 36, 13}, kField, "gReal", 0, "g-real"},
    {kStaticId, kLabel, "step-z", {713, 28, 40, 8}, style::centred},
    {kStepZEdit, kEdit, "", {721, 36, 24, 13}, kField, "stepZ", 0, "step-z"},
    {kStaticId, kLabel, "step-xy", {713, 55, 40, 8}, style::centred},
    {kStepXYEdit, kEdit, "", {721, 64, 24, 13}, kField, "stepXY", 0, "step-xy"},
    {kStaticId, kLabel, "blow up", {681, 89, 48, 8}, style::centred},
    {kBlowUpEdit, kEdit, "", {687, 98, 36, 13}, kField, "blowUp", 0, "blow up"},

    // The exact model's settings, hidden with the effective model.
    {kDValueLabel, kLabel, "D-value (cm-1)", {781, 60, 50, 8}, kHidden},
    {kDValueEdit, kEdit, "", {785, 70, 40, 13}, kHidden | kField, "dValue", 0, "D-value (cm-1)"},
    {kTemperatureLabel, kLabel, "temperature (K)", {781, 95, 50, 8}, kHidden},
    {kTemperatureEdit,
     kEdit,
     "",
     {785, 105, 40, 13},
     kHidden | kField,
     "temperature",
     0,
     "temperature (K)"},
    {1030, kEdit, "", {177, 113, 16, 13}, kHidden},

    {kStaticId, ControlKind::icon, "Quellary", {811, 17, 21, 20}},
};

// The plot's entries and the model.
constexpr platform::ExtraMenuEntry kMenuEntries[] = {kFieldLabelsEntry, kStoreFieldAxisEntry,
                                                     kExportFigureEntry, kExactModelEntry,
                                                     kConvergedPowderEntry};

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
};

constexpr std::string_view kAboutSentences[] = {
    "PROGRAM \"Quellary\"  can (i) compute rhombograms for S = 3/2, 5/2, 7/2, or 9/2; (ii) "
    "compute sumspectra for a given rhombicity; (iii) compute sumspectra for distributed "
    "rhombicity.",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Application:  Quellary"},
    {"ProductVersion", "V 1.0 (2009)"},
};

}  // namespace

namespace {

// A rhombogram: the effective g-values of the doublets as lines over E/D.
platform::ProgramIconShape quellaryIcon() {
    return platform::framedIcon(
        {110, 0, 140}, {252, 247, 255},
        {platform::iconCurveAcross({110, 0, 140}, 1.8, [](double t) { return 7.0 + 9.0 * t * t; }),
         platform::iconCurveAcross({220, 100, 0}, 1.8, [](double t) { return 21.0 - 11.0 * t; }),
         platform::iconCurveAcross({0, 130, 130}, 1.8,
                                   [](double t) { return 26.0 - 3.0 * t * t; })});
}

}  // namespace

const platform::ProgramResources& quellaryResources() {
    static const platform::ProgramResources resources{
        .name = "Quellary",
        .startupErrorText = "Error initializing application Tessamil",
        .dialog = {.resourceId = 101,
                   .caption = "    Quellary",
                   .width = 848,
                   .height = 150,
                   .controls = kControls},
        .menuShape = platform::MenuShape::minimal,
        .menuEntries = kMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kSaveSimFile,
        .help = quellaryHelp(),
        .helpParameters = quellaryHelpParameters(),
        .about = {.caption = "About Quellary",
                  .buttonCaption = "close",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = quellaryIcon,
    };
    return resources;
}

}  // namespace epr::rhombogram
