#pragma once

// The Help window's parameter table from a program's descriptions: one row per parameter with
// its batch name, unit (or choices), start value, what its rule accepts and its meaning. A list
// has a row, and each of its elements, with its own field, one below it.

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/resources.hpp"
#include "shell/parameter_description.hpp"

namespace epr {

template <class Record>
std::vector<platform::HelpParameterRow> helpParameterRows(
    std::span<const ParameterDescription<Record>> table) {
    std::vector<platform::HelpParameterRow> rows;
    for (const auto& parameter : table) {
        platform::HelpParameterRow row;
        row.name = parameter.name;
        row.unit = parameter.unit;
        row.accepts = std::string(parameter.allowed);
        row.meaning = parameter.meaning;
        char number[32];
        switch (parameter.kind) {
            case ParameterKind::real:
                std::snprintf(number, sizeof number, "%.7g", parameter.start);
                row.start = number;
                break;
            case ParameterKind::count:
            case ParameterKind::position:
                row.start = std::to_string(static_cast<long long>(parameter.start));
                break;
            case ParameterKind::flag:
                row.unit = "on|off";
                row.start = parameter.start != 0.0 ? "on" : "off";
                break;
            case ParameterKind::list:
                for (const auto* element : listElements(table, parameter)) {
                    std::snprintf(number, sizeof number, "%.7g", element->start);
                    row.start += (row.start.empty() ? "" : ", ") + std::string(number);
                }
                row.accepts = listValuesText(parameter.list) + ", each in its field (" +
                              listElementsText(parameter.name, parameter.list.count) + ")";
                break;
            case ParameterKind::choice:
                row.unit.clear();
                for (const auto& choice : parameter.choices) {
                    row.unit += (row.unit.empty() ? "" : "|") + std::string(choice.name);
                }
                if (const auto* choice = parameter.choiceFor(parameter.start)) {
                    row.start = std::string(choice->name);
                }
                break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace epr
