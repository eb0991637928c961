#pragma once

// The simulator windows of the program list on the headless host, with what the refusal tests read
// of them: the sweep they use and whether their simulated spectrum is flat.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "shell/frame.hpp"
#include "tests/support/every_program.hpp"

namespace epr::testing {

struct Simulator {
    const char* name;
    const platform::ProgramResources& (*resources)();
    std::function<std::unique_ptr<platform::DialogProcedure>()> make;
    int compute;
    std::function<SweepSettings(platform::DialogProcedure&)> sweep;
    std::function<bool(platform::DialogProcedure&)> flat;
};

// A simulator of the list; its spectrum is flat when the trace its fit compares is.
template <class Entry>
Simulator simulator() {
    using Dialog = typename Entry::Dialog;
    const auto& fit = Entry::fitTarget();
    return {
        Entry::identity.name.data(),
        &Entry::resources,
        []() -> std::unique_ptr<platform::DialogProcedure> { return makeDialog<Entry>(); },
        fit.computeCommand,
        [](platform::DialogProcedure& d) { return dynamic_cast<Dialog&>(d).parameters().sweep; },
        [simulated = fit.target.simulated](platform::DialogProcedure& d) {
            return (dynamic_cast<Dialog&>(d).parameters().*simulated).amplitude == 0.0f;
        }};
}

inline const std::vector<Simulator>& simulators() {
    static const std::vector<Simulator> all = [] {
        std::vector<Simulator> found;
        forEachProgram([&](auto entry) {
            using Entry = decltype(entry);
            if constexpr (Entry::identity.kind == ProgramKind::simulator) {
                found.push_back(simulator<Entry>());
            }
        });
        return found;
    }();
    return all;
}

// The control a program's template names for the parameter `fieldName`.
inline int controlNamed(const platform::ProgramResources& resources, std::string_view fieldName) {
    for (const auto& control : resources.dialog.controls) {
        if (control.fieldName == fieldName) {
            return control.id;
        }
    }
    return 0;
}

// A simulator running on the headless host.
struct RunningSimulator {
    explicit RunningSimulator(const Simulator& s)
        : simulator(s), dialog(s.make()), host(s.resources()) {
        host.start(*dialog);
    }
    int field(std::string_view name) const { return controlNamed(simulator.resources(), name); }
    SweepSettings sweep() { return simulator.sweep(*dialog); }
    bool flat() { return simulator.flat(*dialog); }
    void compute() { host.click(simulator.compute); }

    const Simulator& simulator;
    std::unique_ptr<platform::DialogProcedure> dialog;
    platform::HeadlessHost host;
};

}  // namespace epr::testing
