#pragma once

// The six simulators in their windows with the Fit panel on the headless host, each with a
// measured spectrum it made itself with one parameter moved from its start ("the truth"),
// scaled and offset as a spectrometer would give it, at the fields of the sweep.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fitpanel/fit_window.hpp"
#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_fit_target.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_fit_target.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_fit_target.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/headless_host.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_fit_target.hpp"
#include "radicals/corvanel_resources.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_fit_target.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_fit_target.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::fitpanel::testing {

// The measured spectrum is the truth's simulation times this, plus the offset.
inline constexpr double kMeasuredScale = 2.5;
inline constexpr double kMeasuredOffset = 0.1;

template <class R, class D, const platform::ProgramResources& (*Resources)(),
          const fitting::ProgramFit<R>& (*Fit)()>
struct CaseOf {
    using Record = R;
    using Dialog = D;
    static const platform::ProgramResources& resources() { return Resources(); }
    static const fitting::ProgramFit<R>& fit() { return Fit(); }
};

// Each program's case: the parameter fitted, the start typed into its row and the truth.
struct PellionCase : CaseOf<rhombic::PowderParameters, rhombic::PellionDialog,
                            rhombic::pellionResources, rhombic::pellionFitTarget> {
    static constexpr std::string_view varied = "gZ";
    static constexpr double start = 2.05;
    static constexpr double truth = 2.08;
};
struct BrannockCase : CaseOf<hyperfine::BrannockParameters, hyperfine::BrannockDialog,
                             hyperfine::brannockResources, hyperfine::brannockFitTarget> {
    static constexpr std::string_view varied = "c1.gZ";
    static constexpr double start = 2.0;
    static constexpr double truth = 2.03;
};
struct QuellaryCase : CaseOf<rhombogram::QuellaryState, rhombogram::QuellaryDialog,
                             rhombogram::quellaryResources, rhombogram::quellaryFitTarget> {
    static constexpr std::string_view varied = "rhombicity";
    static constexpr double start = 0.06;
    static constexpr double truth = 0.08;
};
struct MarlinthCase : CaseOf<gstrain::MarlinthParameters, gstrain::MarlinthDialog,
                             gstrain::marlinthResources, gstrain::marlinthFitTarget> {
    static constexpr std::string_view varied = "s1.gZ";
    static constexpr double start = 2.05;
    static constexpr double truth = 2.08;
};
struct CorvanelCase : CaseOf<radicals::CorvanelState, radicals::CorvanelDialog,
                             radicals::corvanelResources, radicals::corvanelFitTarget> {
    static constexpr std::string_view varied = "c1.g";
    static constexpr double start = 2.0;
    static constexpr double truth = 2.003;
};
struct DunmerrowCase : CaseOf<integerspin::DoubletParameters, integerspin::DunmerrowDialog,
                              integerspin::dunmerrowResources, integerspin::dunmerrowFitTarget> {
    static constexpr std::string_view varied = "gParallel";
    static constexpr double start = 8.3;
    static constexpr double truth = 8.0;
};

template <class Case>
struct FitHarness {
    using Record = typename Case::Record;
    using Described = ParameterDescription<Record>;

    FitHarness() { host.start(window); }

    Record& record() { return dialog.parameters(); }
    const Described& parameter(std::string_view name) {
        const Described* found = findParameter<Record>(Case::fit().target.parameters(), name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The program's spectrum with `name` at `value`, as measured: scaled, offset, at the
    // fields of the sweep, loaded into `measured` (the program's first one unless given) as
    // "Get Exp File" loads a file of it (pressing `loadCommand`, the program's load button
    // unless given), its values then kept as made (the reader normalises them).
    void loadMeasured(std::string_view name, double value, double scale = kMeasuredScale,
                      double offset = kMeasuredOffset,
                      SpectrumTrace Record::*simulated = Case::fit().target.simulated,
                      SpectrumTrace Record::*measured = Case::fit().measured, int loadCommand = 0) {
        auto truth = std::make_unique<Record>(record());
        parameter(name).set(*truth, value);
        fitting::computeAtSweepFields(Case::fit().target, *truth, Progress{});
        const SpectrumTrace& made = (*truth).*simulated;
        std::vector<float> values(made.values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = static_cast<float>(scale * made.values[i] + offset);
        }
        // A folder of this test's own: the cases of every program run side by side.
        const std::string path = (scratch.path() / "measured.txt").string();
        std::ofstream(path, std::ios::binary) << spectrumFileText(values);
        host.queueFileAnswer(path);
        host.click(loadCommand != 0 ? loadCommand : window.openFileCommand());
        SpectrumTrace& trace = record().*measured;
        ASSERT_GT(trace.amplitude, 0.0f) << host.statusText();
        std::copy(values.begin(), values.end(), trace.values.begin());
    }

    // What a person does to set the parameter in the dialog: types it into its field, or
    // steps the control that stands in for it.
    void give(std::string_view name, double value) {
        const Described& p = parameter(name);
        if (p.controlId != 0) {
            host.enter(p.controlId, fitpanel::valueText(value));
            return;
        }
        const auto standIn = Case::fit().standIn(p, value);
        ASSERT_TRUE(standIn.has_value()) << name;
        const int id = standIn->parameter->controlId;
        host.stepUpDown(id, static_cast<int>(standIn->value) - host.upDownPosition(id));
    }

    platform::HeadlessPanel& openPanel() {
        host.menuCommand(kFitMenuCommand);
        return currentPanel();
    }
    // The panel shown now (folding the sweep's rows shows it again).
    platform::HeadlessPanel& currentPanel() {
        EXPECT_FALSE(host.panels().empty());
        return *host.panels().back();
    }
    std::size_t row(std::string_view name) {
        const auto& rows = window.rows();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r]->name == name) {
                return r;
            }
        }
        ADD_FAILURE() << name << " has no row";
        return 0;
    }
    // Ticks the case's parameter, types its start and the method, and fits.
    void fit(platform::HeadlessPanel& panel, int method = kFirstMethod + 2) {
        const std::size_t r = row(Case::varied);
        if (!panel.isChecked(rowControl(r, kVaryBox))) {  // a reopened panel keeps its ticks
            panel.click(rowControl(r, kVaryBox));
        }
        panel.type(rowControl(r, kStartField), fitpanel::valueText(Case::start));
        panel.click(method);
        panel.click(kFirstBaseline + 1);  // constant
        panel.click(kStartButton);
    }

    typename Case::Dialog dialog;
    FitWindow<Record> window{fitWindowProgram(Case::resources(), dialog, Case::fit())};
    platform::HeadlessHost host{window.resources()};
    epr::testing::ScratchFolder scratch;
};

using SixSimulators = ::testing::Types<PellionCase, BrannockCase, QuellaryCase, MarlinthCase,
                                       CorvanelCase, DunmerrowCase>;

}  // namespace epr::fitpanel::testing
