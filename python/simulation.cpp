#include "python/simulation.hpp"

#include <sstream>

#include "batch/batch.hpp"
#include "eprsim/program_list.hpp"

namespace epr::python {

namespace {

// The batch entry of simulator `name`, or nothing.
const batch::Program* simulatorBatch(std::string_view name) {
    const batch::Program* found = nullptr;
    programs::forEachProgram([&](auto program) {
        using Entry = decltype(program);
        if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
            if (Entry::identity.name == name) {
                found = &Entry::batch();
            }
        }
    });
    return found;
}

std::string namesText() {
    std::string text;
    for (const std::string_view name : simulatorNames()) {
        text += (text.empty() ? "" : ", ") + std::string(name);
    }
    return text;
}

}  // namespace

std::vector<std::string_view> simulatorNames() {
    std::vector<std::string_view> names;
    programs::forEachProgram([&](auto program) {
        using Entry = decltype(program);
        if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
            names.push_back(Entry::identity.name);
        }
    });
    return names;
}

AxisTableRows simulateColumns(std::string_view program, std::span<const std::string> arguments) {
    const batch::Program* entry = simulatorBatch(program);
    if (entry == nullptr || !entry->runGivingColumns) {
        throw batch::UsageError("no simulator '" + std::string(program) +
                                "' (simulators: " + namesText() + ")");
    }
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    AxisTableRows rows;
    bool given = false;
    std::ostringstream messages;  // what the run says about files it stores: it stores none
    entry->runGivingColumns(views, messages, [&](const AxisTable& table) {
        rows = axisTableRows(table);
        given = true;
    });
    if (!given) {
        throw batch::UsageError(std::string(program) + ": the run computed no spectrum");
    }
    if (rows.refusal != AxisTableRefusal::none) {
        throw batch::UsageError(std::string(program) + ": " + std::string(describe(rows.refusal)));
    }
    return rows;
}

}  // namespace epr::python
