#pragma once

// The batch command over a program's parameter descriptions: NAME=VALUE checked by the same
// rules the dialog applies, then given to the running program as a person would give it, and
// the help that lists every parameter with the value the dialog starts with.

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "batch/batch.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "platform/user_input.hpp"
#include "shell/field_text.hpp"
#include "shell/parameter_description.hpp"

namespace epr::batch {

// An assignment with the value it stands for, checked before anything runs.
struct CheckedAssignment {
    std::string_view name;
    std::string_view text;
    double value = 0.0;
};

[[noreturn]] void unknownParameter(std::string_view program, std::string_view name);
[[noreturn]] void refusedValue(std::string_view name, std::string_view text,
                               std::string_view reason);

// The number a real, count or position parameter's text stands for (readDescribedNumber: one
// number token that its field reads as the same value); any other text, or a count that is not
// a whole number in the integer range, is an error.
double numberFor(ParameterKind kind, std::string_view name, std::string_view text);

// The value of NAME=VALUE by its parameter's description. An unknown name, a value that is not
// a number (or not on/off, or none of the choices), and a value the dialog would store as
// another value or ignore are errors: a typo in a script must not silently become another value.
template <class Record>
CheckedAssignment checkAssignment(std::string_view program,
                                  std::span<const ParameterDescription<Record>> table,
                                  const Assignment& assignment) {
    const auto* parameter = findParameter(table, assignment.name);
    if (parameter == nullptr) {
        unknownParameter(program, assignment.name);
    }
    CheckedAssignment checked{assignment.name, assignment.value, 0.0};
    switch (parameter->kind) {
        case ParameterKind::flag:
            checked.value = switchValue(assignment.name, assignment.value);
            return checked;
        case ParameterKind::choice: {
            const auto* choice = parameter->choiceNamed(assignment.value);
            if (choice == nullptr) {
                refusedValue(assignment.name, assignment.value, parameter->allowed);
            }
            checked.value = choice->value;
            return checked;
        }
        case ParameterKind::real:
        case ParameterKind::count:
        case ParameterKind::position:
            break;
    }
    const double typed = numberFor(parameter->kind, assignment.name, assignment.value);
    if (parameter->kind == ParameterKind::position &&
        !(typed >= parameter->bounds.lower && typed <= parameter->bounds.upper)) {
        requireRange(assignment.name, typed, parameter->bounds.lower, parameter->bounds.upper);
    }
    const Coerced coerced = coerceTyped(*parameter, typed, parameter->start);
    if (coerced.outcome == Coercion::refused) {
        refusedValue(assignment.name, assignment.value, parameter->allowed);
    }
    checked.value = typed;
    return checked;
}

// Every two-dimensional orientation grid of the table, with the counts the assignments leave
// (the last one given, else the start), within kLargestGridOrientations; an error that names
// both counts otherwise. A count below one counts as one.
template <class Record>
void checkGridOrientations(std::string_view program,
                           std::span<const ParameterDescription<Record>> table,
                           std::span<const CheckedAssignment> assignments) {
    const auto finalCount = [&](const ParameterDescription<Record>& parameter) {
        double value = parameter.start;
        for (const auto& assignment : assignments) {
            if (assignment.name == parameter.name) {
                value = assignment.value;
            }
        }
        return std::max(1.0, value);
    };
    for (const auto& parameter : table) {
        const auto* partner =
            parameter.gridPartner.empty() ? nullptr : findParameter(table, parameter.gridPartner);
        if (partner == nullptr || partner < &parameter) {
            continue;  // each pair once, named in the table's order
        }
        const double first = finalCount(parameter);
        const double second = finalCount(*partner);
        if (first * second > kLargestGridOrientations) {
            std::ostringstream message;
            message << std::fixed << std::setprecision(0) << program << ": " << parameter.name
                    << "=" << first << " and " << partner->name << "=" << second << " give "
                    << first * second << " orientations; at most " << kLargestGridOrientations;
            throw UsageError(message.str());
        }
    }
}

// The kind of control `id` in the program's template (a label when there is none).
platform::ControlKind controlKind(const platform::ProgramResources& resources, int id);

// Gives a checked assignment to the running program as a person would: typed into its edit, its
// check box clicked when it must change, its radio button clicked, its up-down stepped or its
// track bar moved to the position. A parameter without a control (a choice without radio
// buttons too) is set on the record.
template <class Record>
void giveAssignment(platform::DialogHost& host, platform::UserInput& input,
                    const platform::ProgramResources& resources,
                    std::span<const ParameterDescription<Record>> table, Record& record,
                    const CheckedAssignment& assignment) {
    const auto& parameter = requireParameter(table, assignment.name);
    const int id = parameter.controlId;
    switch (parameter.kind) {
        case ParameterKind::real:
        case ParameterKind::count:
            if (id == 0) {
                parameter.set(
                    record, coerceTyped(parameter, assignment.value, parameter.get(record)).value);
            } else {
                // Typed and left at once, so that the record holds it before the next one.
                input.enter(id, assignment.text);
            }
            return;
        case ParameterKind::flag:
            if ((parameter.get(record) != 0.0) != (assignment.value != 0.0)) {
                input.click(id);
            }
            return;
        case ParameterKind::choice: {
            // A choice without radio buttons (a menu's setting, say) is set on the record.
            const auto& choice = *parameter.choiceFor(assignment.value);
            if (choice.controlId == 0) {
                parameter.set(record, choice.value);
            } else {
                input.click(choice.controlId);
            }
            return;
        }
        case ParameterKind::position: {
            const int position = static_cast<int>(assignment.value);
            if (controlKind(resources, id) == platform::ControlKind::trackBar) {
                input.moveTrackBar(id, position);
            } else {
                input.stepUpDown(id, position - host.upDownPosition(id));
            }
            return;
        }
    }
}

// The text the help shows for the value the dialog starts with.
template <class Record>
std::string startText(const ParameterDescription<Record>& parameter) {
    switch (parameter.kind) {
        case ParameterKind::real:
            return showReal(static_cast<float>(parameter.start));
        case ParameterKind::count:
        case ParameterKind::position:
            return showInt(static_cast<int>(parameter.start));
        case ParameterKind::flag:
            return showSwitch(static_cast<int>(parameter.start));
        case ParameterKind::choice:
            if (const auto* choice = parameter.choiceFor(parameter.start)) {
                return std::string(choice->name);
            }
            break;
    }
    return {};
}

template <class Record>
std::string unitText(const ParameterDescription<Record>& parameter) {
    if (parameter.kind == ParameterKind::flag) {
        return "on|off";
    }
    if (parameter.kind == ParameterKind::choice) {
        std::string names;
        for (const auto& choice : parameter.choices) {
            names += (names.empty() ? "" : "|") + std::string(choice.name);
        }
        return names;
    }
    return parameter.unit;
}

// One line per parameter: NAME=START UNIT and its meaning.
template <class Record>
void printParameterHelp(std::ostream& out, std::span<const ParameterDescription<Record>> table) {
    for (const auto& parameter : table) {
        printParameterLine(out, parameter.name, startText(parameter), unitText(parameter),
                           parameter.meaning);
    }
}

}  // namespace epr::batch
