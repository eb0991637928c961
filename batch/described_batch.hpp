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
#include <vector>

#include "batch/batch.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "platform/user_input.hpp"
#include "shell/field_text.hpp"
#include "shell/parameter_description.hpp"

namespace epr::batch {

// An assignment with the value it stands for, checked before anything runs. A list's holds
// one checked assignment per element instead.
struct CheckedAssignment {
    std::string_view name;
    std::string_view text;
    double value = 0.0;
    std::vector<CheckedAssignment> elements = {};
};

[[noreturn]] void unknownParameter(std::string_view program, std::string_view name);
[[noreturn]] void refusedValue(std::string_view name, std::string_view text,
                               std::string_view reason);

// The number a real, count or position parameter's text stands for (readDescribedNumber: one
// number token that its field reads as the same value); any other text, or a count that is not
// a whole number in the integer range, is an error.
double numberFor(ParameterKind kind, std::string_view name, std::string_view text);

// A list's values as given: the texts between its commas.
inline std::vector<std::string_view> listItems(std::string_view text) {
    std::vector<std::string_view> items;
    for (;;) {
        const std::size_t comma = text.find(',');
        items.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return items;
        }
        text.remove_prefix(comma + 1);
    }
}

// Whole numbers on both sides of every comma ("2,0023"): decimal commas, more likely than a
// list of the wrong length.
inline bool looksLikeDecimalCommas(std::span<const std::string_view> items) {
    if (items.size() < 2) {
        return false;
    }
    return std::all_of(items.begin(), items.end(), [](std::string_view item) {
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        while (!item.empty() && item.back() == ' ') {
            item.remove_suffix(1);
        }
        if (!item.empty() && (item.front() == '-' || item.front() == '+')) {
            item.remove_prefix(1);
        }
        return !item.empty() &&
               std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
}

// "bad value for g: '2,0023' (g takes 1 or 3 values; use a decimal point)".
[[noreturn]] inline void refusedListLength(std::string_view name, std::string_view text,
                                           const ListShape& list,
                                           std::span<const std::string_view> items) {
    std::string reason = std::string(name) + " takes " + listValuesText(list);
    reason += looksLikeDecimalCommas(items)
                  ? "; use a decimal point"
                  : ", separated by commas (" + std::to_string(items.size()) + " given)";
    throw UsageError("bad value for " + std::string(name) + ": '" + std::string(text) + "' (" +
                     reason + ")");
}

// The number `text` gives a real, count or position parameter, checked by its rules; errors
// name the parameter as `shownName` (a list given one value for all names the list).
template <class Record>
double checkedNumber(const ParameterDescription<Record>& parameter, std::string_view shownName,
                     std::string_view text) {
    const double typed = numberFor(parameter.kind, shownName, text);
    if (parameter.kind == ParameterKind::position &&
        !(typed >= parameter.bounds.lower && typed <= parameter.bounds.upper)) {
        requireRange(shownName, typed, parameter.bounds.lower, parameter.bounds.upper);
    }
    const Coerced coerced = coerceTyped(parameter, typed, parameter.start);
    if (coerced.outcome == Coercion::refused) {
        refusedValue(shownName, text, parameter.allowed);
    }
    return typed;
}

// The value of NAME=VALUE by its parameter's description. An unknown name, a value that is not
// a number (or not on/off, or none of the choices), and a value the dialog would store as
// another value or ignore are errors: a typo in a script must not silently become another value.
// A list takes its values separated by commas (g=2.25,2.05,2.05), exactly its count or, where
// it allows it, one for all; each element is checked by its own rules (and may be given alone,
// g.2=2.05).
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
        case ParameterKind::list: {
            const std::vector<std::string_view> items = listItems(assignment.value);
            const auto elements = listElements(table, *parameter);
            const bool forAll = items.size() == 1 && parameter->list.oneForAll;
            if (items.size() != elements.size() && !forAll) {
                refusedListLength(assignment.name, assignment.value, parameter->list, items);
            }
            for (std::size_t k = 0; k < elements.size(); ++k) {
                const std::string_view item = items[forAll ? 0 : k];
                const double value =
                    checkedNumber(*elements[k], forAll ? assignment.name : elements[k]->name, item);
                checked.elements.push_back({elements[k]->name, item, value});
            }
            return checked;
        }
        case ParameterKind::real:
        case ParameterKind::count:
        case ParameterKind::position:
            break;
    }
    checked.value = checkedNumber(*parameter, assignment.name, assignment.value);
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
// check box clicked when it must change, its radio button clicked or its combo box's item
// picked, its up-down stepped or its track bar moved to the position; a list's elements one
// after the other. A parameter without a control (a choice without radio buttons too) is set on
// the record.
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
            if (parameter.shownByComboBox()) {
                input.choose(id, parameter.choiceIndex(assignment.value));
                return;
            }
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
        case ParameterKind::list:
            for (const auto& element : assignment.elements) {
                giveAssignment(host, input, resources, table, record, element);
            }
            return;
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
        case ParameterKind::list:
            break;  // the elements' starts: listStartText
    }
    return {};
}

// A list's start as the batch would give it: its elements' starts separated by commas.
template <class Record>
std::string listStartText(std::span<const ParameterDescription<Record>> table,
                          const ParameterDescription<Record>& list) {
    std::string text;
    for (const auto* element : listElements(table, list)) {
        text += (text.empty() ? "" : ",") + startText(*element);
    }
    return text;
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

// One line per parameter: NAME=START UNIT and its meaning. A list has one line, which names how
// many values it takes and its elements (fitted one by one); the elements have none.
template <class Record>
void printParameterHelp(std::ostream& out, std::span<const ParameterDescription<Record>> table) {
    for (const auto& parameter : table) {
        if (parameter.isListElement()) {
            continue;
        }
        if (parameter.kind == ParameterKind::list) {
            printParameterLine(
                out, parameter.name, listStartText(table, parameter), unitText(parameter),
                parameter.meaning + "; " + listValuesText(parameter.list) + ", " +
                    listElementsText(parameter.name, parameter.list.count) + " each");
            continue;
        }
        printParameterLine(out, parameter.name, startText(parameter), unitText(parameter),
                           parameter.meaning);
    }
}

}  // namespace epr::batch
