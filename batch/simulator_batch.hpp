#pragma once

// A simulator on the shared window run as a batch command: its description gives the parameters,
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
    const SimulatorDescription<Record>& description = window.description();
    Record& record = window.parameters();
    return runSimulatorThroughDialog<Record>(
        program, description.parameters(), resources, window, record, description.computeCommand,
        record.*description.measured.front().trace, record.*description.simulated.front().trace,
        arguments, out,
        {[&description, &record] {
             return description.flatReason != nullptr ? description.flatReason(record)
                                                      : std::string();
         },
         [&window](Progress watcher) { window.watchProgress(std::move(watcher)); },
         [&window] { return window.axisTable(); },
         description.settingsFirst
             ? std::function<void(platform::DialogHost&)>(
                   [&window](platform::DialogHost& host) { window.showSettings(host); })
             : std::function<void(platform::DialogHost&)>(),
         [&window](const std::string& file) { window.measuredLoaded(0, file); },
         [&window](const platform::DialogHost& host, const std::filesystem::path& path) {
             return sessionText(window.session(host, path));
         }},
        columns);
}

}  // namespace epr::batch
