#pragma once

// The six simulator windows on the headless host, with what the refusal tests read of them: the
// sweep they use and whether their simulated spectrum is flat.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_resources.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "shell/frame.hpp"

namespace epr::testing {

struct Simulator {
    const char* name;
    const platform::ProgramResources& (*resources)();
    std::function<std::unique_ptr<platform::DialogProcedure>()> make;
    int compute;
    std::function<SweepSettings(platform::DialogProcedure&)> sweep;
    std::function<bool(platform::DialogProcedure&)> flat;
};

template <class Dialog>
Simulator simulator(const char* name, const platform::ProgramResources& (*resources)(),
                    std::function<std::unique_ptr<Dialog>()> make, int compute,
                    std::function<bool(const Dialog&)> flat) {
    return {
        name,
        resources,
        [make] { return std::unique_ptr<platform::DialogProcedure>(make()); },
        compute,
        [](platform::DialogProcedure& d) { return dynamic_cast<Dialog&>(d).parameters().sweep; },
        [flat](platform::DialogProcedure& d) { return flat(dynamic_cast<Dialog&>(d)); }};
}

inline void keepRunning() {}

inline const std::vector<Simulator>& simulators() {
    using namespace epr;
    static const std::vector<Simulator> all = {
        simulator<rhombic::PellionDialog>(
            "pellion", rhombic::pellionResources,
            [] { return std::make_unique<rhombic::PellionDialog>(keepRunning); }, kComputeCommand,
            [](const auto& d) { return d.parameters().simulatedTrace.amplitude == 0.0f; }),
        simulator<hyperfine::BrannockDialog>(
            "brannock", hyperfine::brannockResources,
            [] { return std::make_unique<hyperfine::BrannockDialog>(); }, kComputeCommand,
            [](const auto& d) { return d.parameters().simulatedTrace.amplitude == 0.0f; }),
        simulator<rhombogram::QuellaryDialog>(
            "quellary", rhombogram::quellaryResources,
            [] { return std::make_unique<rhombogram::QuellaryDialog>(); },
            rhombogram::kUpdateSpectrum,
            [](const auto& d) { return d.parameters().simulatedTrace.amplitude == 0.0f; }),
        simulator<gstrain::MarlinthDialog>(
            "marlinth", gstrain::marlinthResources,
            [] { return std::make_unique<gstrain::MarlinthDialog>(); }, kComputeCommand,
            [](const auto& d) { return d.parameters().simulatedTrace.amplitude == 0.0f; }),
        simulator<radicals::CorvanelDialog>(
            "corvanel", radicals::corvanelResources,
            [] { return std::make_unique<radicals::CorvanelDialog>(); }, kComputeCommand,
            [](const auto& d) { return d.parameters().simulatedTrace.amplitude == 0.0f; }),
        simulator<integerspin::DunmerrowDialog>(
            "dunmerrow", integerspin::dunmerrowResources,
            [] { return std::make_unique<integerspin::DunmerrowDialog>(); }, kComputeCommand,
            [](const auto& d) { return d.parameters().parallelTrace.amplitude == 0.0f; }),
    };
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
