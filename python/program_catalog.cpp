#include "python/program_catalog.hpp"

#include <sstream>

#include "batch/described_batch.hpp"
#include "eprsim/program_list.hpp"

namespace epr::python {

namespace {

std::string kindName(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::real:
            return "real";
        case ParameterKind::count:
            return "count";
        case ParameterKind::flag:
            return "flag";
        case ParameterKind::choice:
            return "choice";
        case ParameterKind::position:
            return "position";
        case ParameterKind::list:
            return "list";
    }
    return {};
}

std::string roleName(ParameterRole role) {
    switch (role) {
        case ParameterRole::physical:
            return "physical";
        case ParameterRole::gValue:
            return "g-value";
        case ParameterRole::experimental:
            return "experimental";
        case ParameterRole::display:
            return "display";
        case ParameterRole::discrete:
            return "discrete";
        case ParameterRole::constant:
            return "constant";
    }
    return {};
}

template <class Record>
ParameterEntry entryOf(std::span<const ParameterDescription<Record>> table,
                       const ParameterDescription<Record>& parameter) {
    ParameterEntry entry{parameter.name,
                         batch::unitText(parameter),
                         parameter.meaning,
                         kindName(parameter.kind),
                         roleName(parameter.fitRole()),
                         parameter.start,
                         parameter.kind == ParameterKind::list
                             ? batch::listStartText(table, parameter)
                             : batch::startText(parameter),
                         parameter.bounds.lower,
                         parameter.bounds.upper,
                         parameter.fittable(),
                         {}};
    for (const auto& choice : parameter.choices) {
        entry.choices.emplace_back(choice.name);
    }
    return entry;
}

}  // namespace

const std::vector<ProgramEntry>& simulatorCatalog() {
    static const std::vector<ProgramEntry> catalog = [] {
        std::vector<ProgramEntry> all;
        programs::forEachProgram([&](auto program) {
            using Entry = decltype(program);
            if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
                const batch::Program& command = Entry::batch();
                std::ostringstream help;
                command.help(help);
                ProgramEntry& entry = all.emplace_back();
                entry.name = Entry::identity.name;
                entry.summary = command.summary;
                entry.help = help.str();
                const std::span<const ParameterDescription<typename Entry::Record>> table(
                    Entry::parameters());
                for (const auto& parameter : table) {
                    entry.parameters.push_back(entryOf(table, parameter));
                }
            }
        });
        return all;
    }();
    return catalog;
}

}  // namespace epr::python
