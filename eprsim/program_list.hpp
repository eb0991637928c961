#pragma once

// The suite's programs: the one place where a program is named. eprsim's commands and their
// help, the fit command's programs, the installed manual pages, desktop entries and completion,
// and every test that holds for all programs walk this list (`forEachProgram`); the build takes
// the programs' folders from cmake/EprPrograms.cmake, which a test holds against this list. A
// new program is its folder, one entry here and one line there.
//
// An entry is a type: what the program is (`identity`) and its parts as static functions. A part
// is compiled into a binary only where it is called, so eprsim walks the same list as the fit
// module without linking the optimisers, and a window's own description can hang from the entry
// beside the rest.

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "converter/fallowmere_batch.hpp"
#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_parameters.hpp"
#include "converter/fallowmere_resources.hpp"
#include "editor/hobbelin_batch.hpp"
#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_parameters.hpp"
#include "editor/hobbelin_resources.hpp"
#include "eprsim/program_identity.hpp"
#include "gstrain/marlinth_batch.hpp"
#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_fit.hpp"
#include "gstrain/marlinth_fit_target.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "hyperfine/brannock_batch.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_fit.hpp"
#include "hyperfine/brannock_fit_target.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "integerspin/dunmerrow_batch.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_fit.hpp"
#include "integerspin/dunmerrow_fit_target.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "radicals/corvanel_batch.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_fit.hpp"
#include "radicals/corvanel_fit_target.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "rhombic/pellion_batch.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_fit.hpp"
#include "rhombic/pellion_fit_target.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombogram/quellary_batch.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_fit.hpp"
#include "rhombogram/quellary_fit_target.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "spinsystem/spinsystem_batch.hpp"
#include "spinsystem/spinsystem_dialog.hpp"
#include "spinsystem/spinsystem_fit.hpp"
#include "spinsystem/spinsystem_fit_target.hpp"
#include "spinsystem/spinsystem_parameters.hpp"
#include "spinsystem/spinsystem_resources.hpp"

namespace epr::programs {

// Each entry: `identity`; `Record` and `Dialog`; `parameters()`, `resources()`, `batch()`
// (eprsim's command); a simulator also `fitTarget()` (what its fits need, in its dialog
// library) and `fit()` (`eprsim fit`'s entry, in its fit library).

struct Pellion {
    static constexpr ProgramIdentity identity{
        "pellion", "rhombic", ProgramKind::simulator,
        "gZ=2.25 gY=2.05 gX=2.05 fieldMin=2500 fieldMax=3700 --out sim.txt"};
    using Record = rhombic::PowderParameters;
    using Dialog = rhombic::PellionDialog;
    static const ParameterTable<Record>& parameters() { return rhombic::pellionParameters(); }
    static const platform::ProgramResources& resources() { return rhombic::pellionResources(); }
    static const batch::Program& batch() { return rhombic::pellionBatch(); }
    static const fitting::ProgramFit<Record>& fitTarget() { return rhombic::pellionFitTarget(); }
    static const batch::FitEntry& fit() { return rhombic::pellionFit(); }
};

struct Brannock {
    static constexpr ProgramIdentity identity{"brannock", "hyperfine", ProgramKind::simulator,
                                              "c1.metalSpin=1.5 c1.metalAZ=180 --plot cu.png"};
    using Record = hyperfine::BrannockParameters;
    using Dialog = hyperfine::BrannockDialog;
    static const ParameterTable<Record>& parameters() { return hyperfine::brannockParameters(); }
    static const platform::ProgramResources& resources() { return hyperfine::brannockResources(); }
    static const batch::Program& batch() { return hyperfine::brannockBatch(); }
    static const fitting::ProgramFit<Record>& fitTarget() { return hyperfine::brannockFitTarget(); }
    static const batch::FitEntry& fit() { return hyperfine::brannockFit(); }
};

struct Quellary {
    static constexpr ProgramIdentity identity{
        "quellary", "rhombogram", ProgramKind::simulator,
        "twoS=5 rhombicity=0.1 standardDeviation=50 --distributed --out d.txt"};
    using Record = rhombogram::QuellaryState;
    using Dialog = rhombogram::QuellaryDialog;
    static const ParameterTable<Record>& parameters() { return rhombogram::quellaryParameters(); }
    static const platform::ProgramResources& resources() { return rhombogram::quellaryResources(); }
    static const batch::Program& batch() { return rhombogram::quellaryBatch(); }
    static const fitting::ProgramFit<Record>& fitTarget() {
        return rhombogram::quellaryFitTarget();
    }
    static const batch::FitEntry& fit() { return rhombogram::quellaryFit(); }
};

struct Marlinth {
    static constexpr ProgramIdentity identity{"marlinth", "gstrain", ProgramKind::simulator, ""};
    using Record = gstrain::MarlinthParameters;
    using Dialog = gstrain::MarlinthDialog;
    static const ParameterTable<Record>& parameters() { return gstrain::marlinthParameters(); }
    static const platform::ProgramResources& resources() { return gstrain::marlinthResources(); }
    static const batch::Program& batch() { return gstrain::marlinthBatch(); }
    static const fitting::ProgramFit<Record>& fitTarget() { return gstrain::marlinthFitTarget(); }
    static const batch::FitEntry& fit() { return gstrain::marlinthFit(); }
};

struct Corvanel {
    static constexpr ProgramIdentity identity{
        "corvanel", "radicals", ProgramKind::simulator,
        "c1.n1=1 c1.a1=16 c1.n2=2 c1.a2=5 --screenshot radical.png"};
    using Record = radicals::CorvanelState;
    using Dialog = radicals::CorvanelDialog;
    static const ParameterTable<Record>& parameters() { return radicals::corvanelParameters(); }
    static const platform::ProgramResources& resources() { return radicals::corvanelResources(); }
    static const batch::Program& batch() { return radicals::corvanelBatch(); }
    static const fitting::ProgramFit<Record>& fitTarget() { return radicals::corvanelFitTarget(); }
    static const batch::FitEntry& fit() { return radicals::corvanelFit(); }
};

struct Dunmerrow {
    static constexpr ProgramIdentity identity{
        "dunmerrow", "integerspin", ProgramKind::simulator,
        "gParallel=8.3 --out parallel.txt --out-normal normal.txt"};
    using Record = integerspin::DoubletParameters;
    using Dialog = integerspin::DunmerrowDialog;
    static const ParameterTable<Record>& parameters() { return integerspin::dunmerrowParameters(); }
    static const platform::ProgramResources& resources() {
        return integerspin::dunmerrowResources();
    }
    static const batch::Program& batch() { return integerspin::dunmerrowBatch(); }
    static const fitting::ProgramFit<Record>& fitTarget() {
        return integerspin::dunmerrowFitTarget();
    }
    static const batch::FitEntry& fit() { return integerspin::dunmerrowFit(); }
};

struct SpinSystem {
    static constexpr ProgramIdentity identity{
        "spinsystem", "spinsystem", ProgramKind::simulator,
        "S=1 D=900 E=90 g=2.003 gaussianWidth=20 fieldMin=1000 fieldMax=5000 --out triplet.txt"};
    // Its start values have no line width, which its batch refuses: the least run gives one.
    static constexpr std::string_view kLeastRunnable = "gaussianWidth=1";
    using Record = spinsystem::SpinSystemParameters;
    using Dialog = spinsystem::SpinSystemDialog;
    static const ParameterTable<Record>& parameters() { return spinsystem::spinSystemParameters(); }
    static const platform::ProgramResources& resources() {
        return spinsystem::spinSystemResources();
    }
    static const batch::Program& batch() { return spinsystem::spinSystemBatch(); }
    static const fitting::ProgramFit<Record>& fitTarget() {
        return spinsystem::spinSystemFitTarget();
    }
    static const batch::FitEntry& fit() { return spinsystem::spinSystemFit(); }
};

struct Fallowmere {
    static constexpr ProgramIdentity identity{"fallowmere", "converter", ProgramKind::converter,
                                              ""};
    using Record = converter::ConverterState;
    using Dialog = converter::FallowmereDialog;
    static const ParameterTable<Record>& parameters() { return converter::fallowmereParameters(); }
    static const platform::ProgramResources& resources() {
        return converter::fallowmereResources();
    }
    static const batch::Program& batch() { return converter::fallowmereBatch(); }
};

struct Hobbelin {
    static constexpr ProgramIdentity identity{"hobbelin", "editor", ProgramKind::editor, ""};
    using Record = editor::EditorState;
    using Dialog = editor::HobbelinDialog;
    static const ParameterTable<Record>& parameters() { return editor::hobbelinParameters(); }
    static const platform::ProgramResources& resources() { return editor::hobbelinResources(); }
    static const batch::Program& batch() { return editor::hobbelinBatch(); }
};

// Calls visit(Entry{}) for every program, in the order of eprsim's list of programs.
template <class Visit>
constexpr void forEachProgram(Visit&& visit) {
    visit(Pellion{});
    visit(Brannock{});
    visit(Quellary{});
    visit(Marlinth{});
    visit(Corvanel{});
    visit(Dunmerrow{});
    visit(SpinSystem{});
    visit(Fallowmere{});
    visit(Hobbelin{});
}

inline constexpr std::size_t kProgramCount = [] {
    std::size_t count = 0;
    forEachProgram([&](auto) { ++count; });
    return count;
}();

// The identities in the list's order.
inline constexpr std::array<ProgramIdentity, kProgramCount> kProgramIdentities = [] {
    std::array<ProgramIdentity, kProgramCount> all{};
    std::size_t next = 0;
    forEachProgram([&](auto program) { all[next++] = decltype(program)::identity; });
    return all;
}();

}  // namespace epr::programs
