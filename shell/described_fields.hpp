#pragma once

// A program's described parameters on its dialog: the start-up writes and the reading of a
// control into the record, both from the parameter's one description.

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/parameter_description.hpp"
#include "shell/reason_text.hpp"

namespace epr {

// What reading a control did to its parameter.
enum class FieldRead {
    none,     // the control carries no described parameter, or one the dialog sets itself
    kept,     // the text is not a number: the parameter keeps its previous value
    stored,   // stored as typed
    coerced,  // the parameter's rule stored another value (adjusted or refused)
};

// The items a combo box shows for a choice: each choice's caption, else its name.
template <class Record>
std::vector<std::string> choiceItems(const ParameterDescription<Record>& parameter) {
    std::vector<std::string> items;
    for (const auto& choice : parameter.choices) {
        items.emplace_back(choice.caption.empty() ? choice.name : choice.caption);
    }
    return items;
}

// Writes the start value into the record and shows it in the parameter's control: an edit gets
// the text of the value in its format (and, through its change notification, the record the
// value as shown), a check box its state, a radio group its choice, a combo box its items and
// the chosen one. A list's elements write their own. Up-downs and track bars are set by the
// dialog itself, which owns their ranges.
template <class Record>
void writeStartValue(platform::DialogHost& host, const ParameterDescription<Record>& parameter,
                     Record& record) {
    if (parameter.kind == ParameterKind::list) {
        return;
    }
    parameter.set(record, parameter.start);
    switch (parameter.kind) {
        case ParameterKind::real:
            if (parameter.controlId != 0) {
                writeRealField(host, parameter.controlId, static_cast<float>(parameter.start),
                               parameter.format);
            }
            break;
        case ParameterKind::count:
            if (parameter.controlId != 0) {
                writeIntField(host, parameter.controlId, static_cast<int>(parameter.start),
                              parameter.format);
            }
            break;
        case ParameterKind::flag:
            if (parameter.controlId != 0) {
                host.setChecked(parameter.controlId, parameter.start != 0.0);
            }
            break;
        case ParameterKind::choice:
            if (parameter.shownByComboBox()) {
                host.setChoiceItems(parameter.controlId, choiceItems(parameter));
                host.setChoiceIndex(parameter.controlId, parameter.choiceIndex(parameter.start));
                break;
            }
            for (const auto& choice : parameter.choices) {
                if (choice.controlId != 0) {
                    host.setChecked(choice.controlId, choice.value == parameter.start);
                }
            }
            break;
        case ParameterKind::position:
        case ParameterKind::list:
            break;
    }
}

template <class Record>
void writeStartValues(platform::DialogHost& host,
                      std::span<const ParameterDescription<Record>> table, Record& record) {
    for (const auto& parameter : table) {
        writeStartValue(host, parameter, record);
    }
}

// The value a parameter holds, as a field's reason names it.
template <class Record>
std::string valueInUse(const ParameterDescription<Record>& parameter, const Record& record) {
    return shortNumber(parameter.get(record));
}

// A number read from field `id` through the parameter's rule, the field marked with what the
// rule did to it (or unmarked when it stored the number as it stands). `shown` is the number
// the text stands for; a count reads its number truncated toward zero as `typed`. `fault`
// says why the text is more than that number ("2,05" reads as 2), as a name's value would be
// refused for it.
template <class Record>
FieldRead storeShown(platform::DialogHost& host, const ParameterDescription<Record>& parameter,
                     Record& record, int id, double shown, double typed,
                     NumberTextFault fault = NumberTextFault::none) {
    const double previous = parameter.get(record);
    const Coerced coerced = coerceTyped(parameter, typed, previous);
    parameter.set(record, coerced.value);
    const std::string inUse = valueInUse(parameter, record);
    std::string reason =
        coercedFieldReason(coerced.outcome, inUse, parameter.get(record) == previous,
                           parameter.adjustment, parameter.allowed);
    if (reason.empty()) {
        reason = fieldTextFaultReason(fault, inUse);
    }
    if (reason.empty() && typed != shown) {
        reason = truncatedCountReason(inUse);
    }
    showFieldReason(host, id, reason);
    return coerced.outcome == Coercion::kept ? FieldRead::stored : FieldRead::coerced;
}

// Reads control `id` into its parameter, as every notification of the control does: an edit's
// text through the parameter's rule (a count truncated toward zero first), a check box flipped
// by bitwise complement, a radio button's choice. An edit whose text is not the value then in
// use (no number, or a number the rule adjusted or refused) is marked with the reason, which
// the status line shows too; one that is gets its mark taken away.
template <class Record>
FieldRead readDescribedControl(platform::DialogHost& host,
                               const ParameterDescription<Record>& parameter, Record& record,
                               int id) {
    switch (parameter.kind) {
        case ParameterKind::real:
        case ParameterKind::count: {
            const FieldNumber typed = readFieldNumber(host.text(id));
            if (!typed.value) {
                showFieldReason(host, id,
                                unreadFieldReason(typed.issue, valueInUse(parameter, record)));
                return FieldRead::kept;
            }
            const double shown = *typed.value;
            const NumberTextFault fault = readDescribedNumber(parameter.kind, host.text(id)).fault;
            if (parameter.kind == ParameterKind::real) {
                return storeShown(host, parameter, record, id, shown, shown, fault);
            }
            // A count's rule sees the number truncated toward zero however large it is (it may
            // refuse it); without a rule a number beyond the integer range is not a count.
            if (parameter.coerce == nullptr && !readCountField(host, id)) {
                showFieldReason(host, id, countRangeReason(valueInUse(parameter, record)));
                return FieldRead::kept;
            }
            return storeShown(host, parameter, record, id, shown, std::trunc(shown), fault);
        }
        case ParameterKind::flag:
            parameter.set(record, static_cast<double>(~static_cast<int>(parameter.get(record))));
            return FieldRead::stored;
        case ParameterKind::choice: {
            const auto index = static_cast<std::size_t>(host.choiceIndex(id));
            const auto* choice = !parameter.shownByComboBox() ? parameter.choiceWithControl(id)
                                 : index < parameter.choices.size() ? &parameter.choices[index]
                                                                    : nullptr;
            if (choice != nullptr) {
                parameter.set(record, choice->value);
                return FieldRead::stored;
            }
            return FieldRead::none;
        }
        case ParameterKind::position:
        case ParameterKind::list:
            return FieldRead::none;
    }
    return FieldRead::none;
}

// What a parameter's control says when the pointer rests on it: its name and unit, its meaning
// and what its rule takes.
template <class Record>
std::string parameterToolTip(const ParameterDescription<Record>& parameter) {
    std::string tip = parameter.name;
    if (!parameter.unit.empty() && parameter.kind != ParameterKind::choice) {
        tip += " (" + parameter.unit + ")";
    }
    if (!parameter.meaning.empty()) {
        tip += ": " + parameter.meaning;
    }
    if (!parameter.allowed.empty()) {
        tip += "; takes " + std::string(parameter.allowed);
    }
    return tip;
}

// Gives every described control its parameter's tooltip (a program that wants them calls it
// after writeStartValues).
template <class Record>
void showParameterToolTips(platform::DialogHost& host,
                           std::span<const ParameterDescription<Record>> table) {
    for (const auto& parameter : table) {
        if (parameter.controlId != 0) {
            host.setToolTip(parameter.controlId, parameterToolTip(parameter));
        }
    }
}

// Reads control `id` into the parameter that it shows, if any.
template <class Record>
FieldRead readDescribedControl(platform::DialogHost& host,
                               std::span<const ParameterDescription<Record>> table, Record& record,
                               int id) {
    const auto* parameter = parameterWithControl(table, id);
    return parameter == nullptr ? FieldRead::none
                                : readDescribedControl(host, *parameter, record, id);
}

}  // namespace epr
