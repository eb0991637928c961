#pragma once

// What a dialog's described controls show, kept and put back as a whole: the texts of its
// edits, its boxes' checks, its radio groups' and combo boxes' choices and its up-downs'
// positions. Edit > Undo and the sessions put a window back through its controls, so that the
// record follows them as it follows a person's edits.

#include <span>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "shell/parameter_description.hpp"

namespace epr {

struct ControlValue {
    enum class Kind { text, check, choice, position };
    int id = 0;
    Kind kind = Kind::text;
    std::string text;  // text
    int number = 0;    // check (0 or 1), choice (the index), position
    friend bool operator==(const ControlValue&, const ControlValue&) = default;
};

// Every described control's value as it is shown now, in the table's order.
template <class Record>
std::vector<ControlValue> describedControlValues(
    const platform::DialogHost& host, std::span<const ParameterDescription<Record>> table) {
    std::vector<ControlValue> values;
    for (const auto& parameter : table) {
        const int id = parameter.controlId;
        switch (parameter.kind) {
            case ParameterKind::real:
            case ParameterKind::count:
                if (id != 0) {
                    values.push_back({id, ControlValue::Kind::text, host.text(id)});
                }
                break;
            case ParameterKind::flag:
                if (id != 0) {
                    values.push_back({id, ControlValue::Kind::check, {}, host.isChecked(id)});
                }
                break;
            case ParameterKind::choice:
                if (parameter.shownByComboBox()) {
                    values.push_back({id, ControlValue::Kind::choice, {}, host.choiceIndex(id)});
                    break;
                }
                for (const auto& choice : parameter.choices) {
                    if (choice.controlId != 0) {
                        values.push_back({choice.controlId,
                                          ControlValue::Kind::check,
                                          {},
                                          host.isChecked(choice.controlId)});
                    }
                }
                break;
            case ParameterKind::position:
                if (id != 0) {
                    values.push_back(
                        {id, ControlValue::Kind::position, {}, host.upDownPosition(id)});
                }
                break;
            case ParameterKind::list:
                break;
        }
    }
    return values;
}

// Shows `values` again: an edit whose text differs gets it (and, through its change
// notification, the procedure reads it), the rest are set without a command; an up-down writes
// its buddy.
inline void showControlValues(platform::DialogHost& host, std::span<const ControlValue> values) {
    for (const ControlValue& value : values) {
        switch (value.kind) {
            case ControlValue::Kind::text:
                if (host.text(value.id) != value.text) {
                    host.setText(value.id, value.text);
                }
                break;
            case ControlValue::Kind::check:
                host.setChecked(value.id, value.number != 0);
                break;
            case ControlValue::Kind::choice:
                host.setChoiceIndex(value.id, value.number);
                break;
            case ControlValue::Kind::position:
                if (host.upDownPosition(value.id) != value.number) {
                    host.setUpDownPosition(value.id, value.number);
                }
                break;
        }
    }
}

// The values of every parameter that holds one, in the table's order.
template <class Record>
std::vector<double> describedValues(std::span<const ParameterDescription<Record>> table,
                                    const Record& record) {
    std::vector<double> values;
    for (const auto& parameter : table) {
        if (parameter.kind != ParameterKind::list) {
            values.push_back(parameter.get(record));
        }
    }
    return values;
}

}  // namespace epr
