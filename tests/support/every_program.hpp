#pragma once

// The suite's programs for the tests that hold for every one of them: the program list
// (eprsim/program_list.hpp) walked at compile time (`forEachProgram`, typed entries) or at run
// time (`everyProgram()`). A program added to the list is in every such test; what a test needs
// of a program it reads from the entry or from the program's kind, never from its name.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "eprsim/program_list.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/headless_host.hpp"
#include "platform/resources.hpp"
#include "shell/trace_placement.hpp"
#include "tests/support/measured_data.hpp"

namespace epr::testing {

using programs::forEachProgram;
using programs::ProgramIdentity;
using programs::ProgramKind;

// The entry's dialog; one that takes an abort handler gets one that does nothing, so that its
// abort command does not end the test.
template <class Entry>
std::unique_ptr<typename Entry::Dialog> makeDialog() {
    using Dialog = typename Entry::Dialog;
    if constexpr (std::is_constructible_v<Dialog, void (*)()>) {
        return std::make_unique<Dialog>([] {});
    } else {
        return std::make_unique<Dialog>();
    }
}

// Whether the program computes spectra of its own (and has a fit).
constexpr bool isSimulator(const ProgramIdentity& identity) {
    return identity.kind == ProgramKind::simulator;
}

// A program as the run-time tests see it.
struct ProgramUnderTest {
    ProgramIdentity identity;
    const platform::ProgramResources& (*resources)() = nullptr;
    std::function<std::unique_ptr<platform::DialogProcedure>()> makeDialog;
    // A simulator's: the command that computes, where its kernel puts its points, and the sweep
    // its window starts with.
    int computeCommand = 0;
    TracePlacement placement = TracePlacement::onSweep;
    SweepSettings startSweep;
    // The button that loads a measured spectrum (the converter's master file).
    int openFileCommand = 0;
    // Gives the window traces as a person would: a simulator computes; the converter opens a
    // spectrometer's file and converts it, the editor reads a measured spectrum as A.
    std::function<void(platform::HeadlessHost&)> showTraces;

    std::string name() const { return std::string(identity.name); }
    // "Pellion": the name as a caption or a title writes it.
    std::string displayName() const {
        std::string shown = name();
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
        return shown;
    }
};

// The program's window started on the headless host; `showTraces` after it shows its traces.
template <class Entry>
ProgramUnderTest programUnderTest() {
    ProgramUnderTest program{
        Entry::identity, &Entry::resources,
        []() -> std::unique_ptr<platform::DialogProcedure> { return makeDialog<Entry>(); }};
    auto dialog = makeDialog<Entry>();
    program.openFileCommand = dialog->openFileCommand();
    if constexpr (Entry::identity.kind == ProgramKind::simulator) {
        const auto& fit = Entry::fitTarget();
        program.computeCommand = fit.computeCommand;
        program.placement = fit.target.placement;
        platform::HeadlessHost started(Entry::resources());
        started.start(*dialog);
        program.startSweep = dialog->parameters().sweep;
        program.showTraces = [command = fit.computeCommand](platform::HeadlessHost& host) {
            host.click(command);
        };
    } else if constexpr (Entry::identity.kind == ProgramKind::converter) {
        program.showTraces = [open = program.openFileCommand](platform::HeadlessHost& host) {
            host.queueFileAnswer(measuredPath("strong1.dsc"));
            host.click(open);
            host.click(converter::kConvertCommand);
        };
    } else {
        program.showTraces = [open = program.openFileCommand](platform::HeadlessHost& host) {
            host.queueFileAnswer(measuredPath("cwX_narrow.txt"));
            host.click(open);
        };
    }
    return program;
}

// Every program of the list, in its order.
inline const std::vector<ProgramUnderTest>& everyProgram() {
    static const std::vector<ProgramUnderTest> all = [] {
        std::vector<ProgramUnderTest> programs;
        forEachProgram(
            [&](auto entry) { programs.push_back(programUnderTest<decltype(entry)>()); });
        return programs;
    }();
    return all;
}

// The assignments that keep a run of the program short: each dimension of an orientation grid at
// 10 steps ("thetaSteps=10 phiSteps=10"); nothing for a program without a grid. A program whose
// start values its batch refuses (no line width) adds the least that makes them a run
// (`kLeastRunnable` of its entry).
template <class Entry>
std::string shortRunAssignments() {
    std::string assignments;
    if constexpr (requires { Entry::kLeastRunnable; }) {
        assignments = std::string(Entry::kLeastRunnable);
    }
    for (const auto& parameter : Entry::parameters()) {
        if (!parameter.gridPartner.empty()) {
            assignments += (assignments.empty() ? "" : " ") + parameter.name + "=10";
        }
    }
    return assignments;
}

// A program as the batch tests run it through eprsim.
struct BatchProgram {
    ProgramIdentity identity;
    std::string shortRun;  // shortRunAssignments

    std::string name() const { return std::string(identity.name); }
};

inline const std::vector<BatchProgram>& everyBatchProgram() {
    static const std::vector<BatchProgram> all = [] {
        std::vector<BatchProgram> programs;
        forEachProgram([&](auto entry) {
            using Entry = decltype(entry);
            programs.push_back({Entry::identity, shortRunAssignments<Entry>()});
        });
        return programs;
    }();
    return all;
}

// A gtest parameter name: the program's.
inline std::string programParameterName(const ::testing::TestParamInfo<ProgramUnderTest>& info) {
    return info.param.name();
}

}  // namespace epr::testing
