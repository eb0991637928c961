#pragma once

// Checks every program runs over its parameter descriptions: each described control carries
// the parameter's name in the resources, and each parameter given through the dialog, as a
// person gives it, changes exactly its own record member.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "batch/described_batch.hpp"
#include "platform/headless_host.hpp"
#include "platform/resources.hpp"
#include "shell/parameter_description.hpp"

namespace epr::testing {

// Every described control (and every radio button of a choice) exists in the template and
// carries the parameter's name as its field name; every control with a field name is described.
template <class Record>
void expectControlsCarryTheirParameterNames(const platform::ProgramResources& resources,
                                            std::span<const ParameterDescription<Record>> table) {
    std::set<std::string> described;
    const auto expectNamed = [&](int id, const std::string& name) {
        const auto* control = resources.control(id);
        ASSERT_NE(control, nullptr) << name << " names control " << id;
        EXPECT_EQ(control->fieldName, name) << "control " << id;
    };
    for (const auto& parameter : table) {
        described.insert(parameter.name);
        if (parameter.controlId != 0) {
            expectNamed(parameter.controlId, parameter.name);
        }
        for (const auto& choice : parameter.choices) {
            if (choice.controlId != 0) {
                expectNamed(choice.controlId, parameter.name);
            }
        }
    }
    for (const auto& control : resources.dialog.controls) {
        if (!control.fieldName.empty()) {
            EXPECT_TRUE(described.contains(std::string(control.fieldName)))
                << "control " << control.id << " edits " << control.fieldName
                << ", which no parameter describes";
        }
    }
    // Each list is followed by its elements, whose names no other parameter has.
    EXPECT_EQ(listFaults(table), std::vector<std::string>());
}

// A value of the parameter other than its start that its rule keeps, with its text.
template <class Record>
std::optional<std::pair<double, std::string>> otherValue(
    const ParameterDescription<Record>& parameter) {
    const auto kept = [&](double value) {
        return coerceTyped(parameter, value, parameter.start).outcome == Coercion::kept;
    };
    const auto text = [](double value) {
        std::ostringstream out;
        out << value;
        return out.str();
    };
    switch (parameter.kind) {
        case ParameterKind::real:
            for (const double candidate : {parameter.start + 1.25, parameter.start + 0.5, 1.5, 0.5,
                                           2.5, 3.0, parameter.start * 0.5}) {
                if (candidate != parameter.start && kept(candidate)) {
                    return std::pair{candidate, text(candidate)};
                }
            }
            return std::nullopt;
        case ParameterKind::count:
        case ParameterKind::position:
            for (const double candidate :
                 {parameter.start + 1, parameter.start - 1, parameter.start + 2, 1.0, 3.0}) {
                const bool inRange =
                    parameter.kind != ParameterKind::position ||
                    (candidate >= parameter.bounds.lower && candidate <= parameter.bounds.upper);
                if (candidate != parameter.start && inRange && kept(candidate)) {
                    return std::pair{candidate, text(candidate)};
                }
            }
            return std::nullopt;
        case ParameterKind::flag:
            return std::pair{parameter.start != 0.0 ? 0.0 : -1.0,
                             std::string(parameter.start != 0.0 ? "off" : "on")};
        case ParameterKind::choice:
            for (const auto& choice : parameter.choices) {
                if (choice.value != parameter.start) {
                    return std::pair{choice.value, std::string(choice.name)};
                }
            }
            return std::nullopt;
        case ParameterKind::list:
            return std::nullopt;  // its elements are given one by one
    }
    return std::nullopt;
}

// For every parameter with a control (but those in `skip`): started afresh, the program is given
// another value of it through the dialog, as the batch gives it; that parameter holds the value
// and every other parameter keeps the one it had.
template <class Record, class Dialog>
void expectEachParameterReachesOnlyItsMember(
    const platform::ProgramResources& resources,
    std::span<const ParameterDescription<Record>> table,
    const std::function<std::unique_ptr<Dialog>()>& makeDialog,
    const std::set<std::string>& skip = {}) {
    for (const auto& parameter : table) {
        if ((parameter.controlId == 0 && parameter.choices.empty()) ||
            parameter.kind == ParameterKind::list) {
            continue;
        }
        if (skip.contains(parameter.name)) {
            continue;
        }
        SCOPED_TRACE(parameter.name);
        const auto value = otherValue(parameter);
        ASSERT_TRUE(value.has_value()) << "no other value the rule keeps";
        platform::HeadlessHost host(resources);
        const auto dialog = makeDialog();
        host.start(*dialog);
        Record& record = dialog->parameters();
        // A list holds no value of its own (its elements do).
        const auto valueOf = [&record](const ParameterDescription<Record>& each) {
            return each.kind == ParameterKind::list ? 0.0 : each.get(record);
        };
        std::vector<double> before;
        for (const auto& each : table) {
            before.push_back(valueOf(each));
        }
        batch::giveAssignment(
            host, host, resources, table, record,
            batch::CheckedAssignment{parameter.name, value->second, value->first});
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (&table[k] == &parameter) {
                EXPECT_EQ(valueOf(table[k]),
                          parameter.kind == ParameterKind::real
                              ? static_cast<double>(static_cast<float>(value->first))
                              : value->first);
            } else {
                EXPECT_EQ(valueOf(table[k]), before[k]) << table[k].name << " changed too";
            }
        }
    }
}

}  // namespace epr::testing
