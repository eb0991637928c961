#pragma once

// A simulator on the shared window run as a batch command: its spec gives the descriptions,
// the compute command, the first measured and simulated trace, the flat-spectrum reason and
// the field-axis table, so its batch entry is this one call (with a sink for its columns where
// one is given).

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "batch/dialog_batch.hpp"
#include "platform/resources.hpp"
#include "simulator/simulator_window.hpp"

namespace epr::batch {

template <class Record>
int runSimulatorWindow(std::string_view program, SimulatorWindow<Record>& window,
                       const platform::ProgramResources& resources,
                       std::span<const std::string_view> arguments, std::ostream& out,
                       const ColumnsSink& columns = {}) {
    const SimulatorSpec<Record>& spec = window.spec();
    Record& record = window.parameters();
    return runSimulatorThroughDialog<Record>(
        program, spec.parameters(), resources, window, record, spec.computeCommand,
        record.*spec.measured.front().trace, record.*spec.simulated.front().trace, arguments, out,
        {[&spec, &record] {
             return spec.flatReason != nullptr ? spec.flatReason(record) : std::string();
         },
         [&window](Progress watcher) { window.watchProgress(std::move(watcher)); },
         [&window] { return window.axisTable(); },
         spec.settingsFirst
             ? std::function<void(platform::DialogHost&)>(
                   [&window](platform::DialogHost& host) { window.showSettings(host); })
             : std::function<void(platform::DialogHost&)>(),
         [&window] { window.measuredLoaded(0); }},
        columns);
}

}  // namespace epr::batch
