#include "spinsystem/spinsystem_resources.hpp"

#include <deque>
#include <string>
#include <vector>

#include "shell/field_axis.hpp"
#include "shell/frame.hpp"
#include "shell/session_menu.hpp"
#include "spinsystem/spinsystem_help.hpp"
#include "spinsystem/spinsystem_parameters.hpp"

namespace epr::spinsystem {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogRect;
using platform::kStaticId;
namespace style = platform::style;

// Rows of the form, in dialog units.
constexpr int kTop = 16;
constexpr int kRow = 16;
constexpr int kEditHeight = 13;
constexpr int kComboHeight = 80;
constexpr int kLabelDrop = 3;

int rowY(int row) {
    return kTop + row * kRow;
}

// The form's controls, built once: group boxes first, then every label and field.
class FormBuilder {
  public:
    void group(std::string_view caption, DialogRect rect) {
        groups_.push_back({kStaticId, ControlKind::groupBox, caption, rect});
    }
    void label(std::string_view caption, int x, int row, int width, bool right = false) {
        controls_.push_back({kStaticId,
                             ControlKind::label,
                             caption,
                             {x, rowY(row) + kLabelDrop, width, 8},
                             right ? style::alignRight : style::none});
    }
    // A field of the named parameter with the caption a listing of the fields gives it.
    void edit(int id, std::string_view field, std::string_view shownAs, int x, int row, int width) {
        controls_.push_back({id,
                             ControlKind::edit,
                             "",
                             {x, rowY(row), width, kEditHeight},
                             style::none,
                             keep(field),
                             0,
                             keep(shownAs)});
    }
    void combo(int id, std::string_view field, std::string_view shownAs, int x, int row,
               int width) {
        controls_.push_back({id,
                             ControlKind::comboBox,
                             "",
                             {x, rowY(row), width, kComboHeight},
                             style::none,
                             keep(field),
                             0,
                             keep(shownAs)});
    }
    void button(int id, std::string_view caption, DialogRect rect,
                platform::StyleFlags styles = style::none) {
        controls_.push_back({id, ControlKind::pushButton, caption, rect, styles});
    }
    std::string_view keep(std::string_view text) { return names_.emplace_back(text); }

    std::vector<ControlTemplate> controls() const {
        std::vector<ControlTemplate> all = groups_;
        all.insert(all.end(), controls_.begin(), controls_.end());
        return all;
    }

  private:
    std::deque<std::string> names_;
    std::vector<ControlTemplate> groups_;
    std::vector<ControlTemplate> controls_;
};

std::string element(std::string_view list, int k) {
    return listElementName(list, k);
}

std::vector<ControlTemplate> buildControls(FormBuilder& f) {
    // Buttons on the left.
    f.button(kComputeCommand, "Update Simulation", {4, 8, 52, 26},
             style::defaultButton | style::multiLine);
    f.button(kGetExpFile, "Get Exp File", {4, 38, 52, 18});
    f.button(kStoreSimFile, "Store Sim File", {4, 58, 52, 18});
    f.button(kInfoCommand, "Info", {4, 78, 52, 16});
    f.button(kQuitCommand, "Quit", {4, 96, 52, 16});

    // The electron spin.
    f.group("Electron spin", {60, 4, 170, 110});
    f.label("S", 66, 0, 40);
    f.edit(kSpinEdit, "S", "S", 110, 0, 30);
    f.label("g", 66, 1, 40);
    f.label("g angles (\u00b0)", 66, 2, 44);
    for (int i = 0; i < 3; ++i) {
        const std::string g = element("g", i + 1);
        f.edit(kGEdits[i], g, f.keep("g " + std::to_string(i + 1)), 110 + 39 * i, 1, 36);
        const std::string e = element("gEuler", i + 1);
        f.edit(kGEulerEdits[i], e, f.keep("g angle " + std::to_string(i + 1)), 110 + 39 * i, 2, 36);
    }
    f.label("D (MHz)", 66, 3, 40);
    f.edit(kDEdit, "D", "D (MHz)", 110, 3, 50);
    f.label("E (MHz)", 66, 4, 40);
    f.edit(kEEdit, "E", "E (MHz)", 110, 4, 50);

    // The nuclei: a row each.
    f.group("Nuclei (A and Q in MHz, angles in \u00b0)", {234, 4, 340, 110});
    const char* heads[] = {"isotope", "count", "A1", "A2", "A3", "\u03b1", "\u03b2", "\u03b3", "Q"};
    const int widths[] = {48, 20, 34, 34, 34, 30, 30, 30, 34};
    int x = 258;
    int at[9]{};
    for (int c = 0; c < 9; ++c) {
        at[c] = x;
        x += widths[c] + 2;
        f.label(heads[c], at[c], 0, widths[c]);
    }
    for (int slot = 0; slot < kNucleusSlots; ++slot) {
        const int row = slot + 1;
        const std::string n = "n" + std::to_string(slot + 1);
        f.label(f.keep(n), 240, row, 16);
        f.combo(nucleusControl(slot, kIsotopeOffset), nucleusName(slot, "Isotope"),
                f.keep(n + " isotope"), at[0], row, widths[0]);
        f.edit(nucleusControl(slot, kCountOffset), nucleusName(slot, "Count"), f.keep(n + " count"),
               at[1], row, widths[1]);
        for (int i = 0; i < 3; ++i) {
            f.edit(nucleusControl(slot, kAOffset + i), element(nucleusName(slot, "A"), i + 1),
                   f.keep(n + " A" + std::to_string(i + 1)), at[2 + i], row, widths[2 + i]);
            f.edit(nucleusControl(slot, kAEulerOffset + i),
                   element(nucleusName(slot, "AEuler"), i + 1),
                   f.keep(n + " A angle " + std::to_string(i + 1)), at[5 + i], row, widths[5 + i]);
        }
        f.edit(nucleusControl(slot, kQOffset), nucleusName(slot, "Q"), f.keep(n + " Q"), at[8], row,
               widths[8]);
    }

    // The line shape.
    f.group("Broadening", {578, 4, 160, 110});
    f.label("shape", 584, 0, 50);
    f.combo(kLineShapeBox, "lineShape", "shape", 638, 0, 94);
    f.label("Gaussian (G)", 584, 1, 52);
    f.edit(kGaussianWidthEdit, "gaussianWidth", "Gaussian (G)", 638, 1, 40);
    f.label("Lorentzian (G)", 584, 2, 52);
    f.edit(kLorentzianWidthEdit, "lorentzianWidth", "Lorentzian (G)", 638, 2, 40);
    f.label("residual widths (MHz)", 584, 3, 100);
    for (int i = 0; i < 3; ++i) {
        f.edit(kHStrainEdits[i], element("hStrain", i + 1),
               f.keep("residual width " + std::to_string(i + 1)), 584 + 50 * i, 4, 46);
    }

    // The experiment.
    f.group("Experiment", {742, 4, 262, 110});
    f.combo(kSweepBox, "sweep", "sweep", 748, 0, 76);
    f.label("B-min (G)", 748, 1, 38);
    f.edit(kFieldMinEdit, "fieldMin", "B-min (G)", 788, 1, 40);
    f.label("B-max (G)", 748, 2, 38);
    f.edit(kFieldMaxEdit, "fieldMax", "B-max (G)", 788, 2, 40);
    f.label("freq (MHz)", 748, 3, 38);
    f.edit(kFrequencyEdit, "frequency", "freq (MHz)", 788, 3, 40);
    f.label("points", 748, 4, 38);
    f.edit(kPointsEdit, "points", "points", 788, 4, 40);
    f.label("f-min (MHz)", 748, 5, 38);
    f.edit(kFrequencyMinEdit, "frequencyMin", "f-min (MHz)", 788, 5, 40);
    f.label("f-max", 832, 5, 24);
    f.edit(kFrequencyMaxEdit, "frequencyMax", "f-max (MHz)", 858, 5, 40);
    f.label("B (G)", 902, 5, 20);
    f.edit(kFieldEdit, "field", "B (G)", 924, 5, 40);
    f.label("mode", 832, 0, 24);
    f.combo(kModeBox, "mode", "mode", 858, 0, 80);
    f.label("harmonic", 832, 1, 30);
    f.combo(kHarmonicBox, "harmonic", "harmonic", 864, 1, 80);
    f.label("modulation (G)", 832, 2, 50);
    f.edit(kModulationEdit, "modulation", "modulation (G)", 884, 2, 36);
    f.label("T (K)", 924, 2, 20);
    f.edit(kTemperatureEdit, "temperature", "T (K)", 946, 2, 36);
    f.combo(kOrientationBox, "orientation", "orientation", 832, 3, 80);
    f.label("\u03b8 (\u00b0)", 832, 4, 20);
    f.edit(kThetaEdit, "theta", "theta (\u00b0)", 854, 4, 36);
    f.label("\u03c6 (\u00b0)", 894, 4, 20);
    f.edit(kPhiEdit, "phi", "phi (\u00b0)", 916, 4, 36);

    return f.controls();
}

constexpr platform::AboutLabel kAboutLabels[] = {
    {1001, "CompanyName"},
    {1002, "FileDescription"},
    {1003, "ProductVersion"},
    {1004, "LegalCopyright"},
};

constexpr std::string_view kAboutSentences[] = {
    "Exact simulation of an electron spin S = 1/2 ... 9/2 with g, zero-field splitting and up "
    "to four kinds of nuclei, by diagonalisation of the spin Hamiltonian.",
    "Field or frequency sweep, normal or parallel mode, powder or one crystal orientation.",
    "Gaussian, Lorentzian or Voigt lines, harmonics 0, 1, 2 and field modulation.",
};

constexpr platform::VersionEntry kVersionBlock[] = {
    {"CompanyName", "Bio-EPR Suite"},
    {"FileDescription", "Spin System"},
    {"ProductVersion", "V 1.0"},
    {"LegalCopyright", "Free for use in research and teaching."},
};

constexpr platform::ExtraMenuEntry kMenuEntries[] = {
    kUndoEntry,        kRedoEntry,        kCopyEntry,           kOpenSessionEntry,
    kSaveSessionEntry, kFieldLabelsEntry, kStoreFieldAxisEntry, kExportFigureEntry};

// A nitroxide's three lines.
platform::ProgramIconShape spinSystemIcon() {
    return platform::framedIcon(
        {0, 90, 60}, {245, 255, 250},
        {platform::iconTrace({200, 0, 0}, 2.0, 80, 10.0, platform::kIconMiddle, [](double x) {
            return platform::iconDerivative(x, -1.8, 0.25) +
                   platform::iconDerivative(x, 0.0, 0.25) +
                   0.8 * platform::iconDerivative(x, 1.8, 0.3);
        })});
}

}  // namespace

const platform::ProgramResources& spinSystemResources() {
    static FormBuilder form;
    static const std::vector<ControlTemplate> controls = buildControls(form);
    static const platform::ProgramResources resources{
        .name = "Spinsystem",
        .startupErrorText = "Error initializing Spin System",
        .dialog = {.resourceId = 101,
                   .caption = "Spin System",
                   .width = 1010,
                   .height = 118,
                   .controls = controls},
        .menuShape = platform::MenuShape::brief,
        .menuEntries = kMenuEntries,
        .accelerators = kSharedAccelerators,
        .storeButton = kStoreSimFile,
        .help = spinSystemHelp(),
        .helpParameters = spinSystemHelpParameters(),
        .about = {.caption = "About Spin System",
                  .buttonCaption = "OK",
                  .labels = kAboutLabels,
                  .sentences = kAboutSentences},
        .versionBlock = kVersionBlock,
        .icon = spinSystemIcon,
    };
    return resources;
}

}  // namespace epr::spinsystem
