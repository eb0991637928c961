#pragma once

// A program's described parameters in a session: each one's value as the batch spells it
// (NAME=VALUE), read from the window as it shows it, and given back to the window through its
// control as a person would give it.

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/parameter_description.hpp"
#include "shell/session_file.hpp"

namespace epr {

namespace session_detail {

inline std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline std::optional<bool> switchText(std::string_view text) {
    for (const std::string_view on : {"on", "yes", "true", "1"}) {
        if (text == on) {
            return true;
        }
    }
    for (const std::string_view off : {"off", "no", "false", "0"}) {
        if (text == off) {
            return false;
        }
    }
    return std::nullopt;
}

}  // namespace session_detail

// The value of `parameter` as a session keeps it: a field's text where it shows the value in
// use (else that value), a check as on or off, a choice by name, a position as its number. A
// list has none (its elements have theirs).
template <class Record>
std::optional<std::string> sessionValue(const platform::DialogHost& host,
                                        const ParameterDescription<Record>& parameter,
                                        const Record& record) {
    const int id = parameter.controlId;
    const double value = parameter.get(record);
    switch (parameter.kind) {
        case ParameterKind::real:
        case ParameterKind::count:
            if (id != 0 && host.fieldMark(id).empty()) {
                const std::string shown = host.text(id);  // the text the view below lies in
                const std::string_view text = session_detail::trimmed(shown);
                if (readDescribedNumber(parameter.kind, text).fault == NumberTextFault::none) {
                    return std::string(text);
                }
            }
            return roundTripNumber(parameter.kind == ParameterKind::count ? std::trunc(value)
                                                                          : value);
        case ParameterKind::flag:
            return std::string(value != 0.0 ? "on" : "off");
        case ParameterKind::choice:
            if (const auto* choice = parameter.choiceFor(value)) {
                return std::string(choice->name);
            }
            return std::nullopt;
        case ParameterKind::position:
            return std::to_string(std::lround(value));
        case ParameterKind::list:
            return std::nullopt;
    }
    return std::nullopt;
}

// Every described parameter of the window into `session`, in the table's order.
template <class Record>
void addSessionValues(Session& session, const platform::DialogHost& host,
                      std::span<const ParameterDescription<Record>> table, const Record& record) {
    for (const auto& parameter : table) {
        // A list holds no value of its own: its elements, which follow it, carry them.
        if (parameter.kind == ParameterKind::list) {
            continue;
        }
        if (auto value = sessionValue(host, parameter, record)) {
            session.add(parameter.name, std::move(*value));
        }
    }
}

// Gives a session's value to the window: typed into its field (which the window then reads),
// a box checked, a choice chosen, an up-down set; a parameter without a control is set on the
// record. Empty when it was given, else why not.
template <class Record>
std::string giveSessionValue(platform::DialogHost& host,
                             const ParameterDescription<Record>& parameter, Record& record,
                             std::string_view text) {
    const int id = parameter.controlId;
    const auto refused = [&] {
        return parameter.name + ": '" + std::string(text) + "' is refused";
    };
    switch (parameter.kind) {
        case ParameterKind::real:
        case ParameterKind::count:
        case ParameterKind::position: {
            const DescribedNumber number = readDescribedNumber(parameter.kind, text);
            if (number.fault != NumberTextFault::none || !std::isfinite(number.value)) {
                return refused();
            }
            if (parameter.kind == ParameterKind::position) {
                if (number.value < parameter.bounds.lower ||
                    number.value > parameter.bounds.upper) {
                    return refused();
                }
                if (id != 0) {
                    host.setUpDownPosition(id, static_cast<int>(number.value));
                }
                parameter.set(record, number.value);
            } else if (id != 0) {
                // The field as the window writes the value (its blanks too), unless the session
                // keeps a text that format does not give.
                if (parameter.kind == ParameterKind::real) {
                    writeRealField(host, id, static_cast<float>(number.value), parameter.format);
                } else if (std::trunc(number.value) == number.value &&
                           std::fabs(number.value) < 2.0e9) {
                    writeIntField(host, id, static_cast<int>(number.value), parameter.format);
                }
                if (session_detail::trimmed(host.text(id)) != text) {
                    host.setText(id, text);
                }
            } else {
                const Coerced coerced = coerceTyped(parameter, number.value, parameter.get(record));
                if (coerced.outcome == Coercion::refused) {
                    return refused();
                }
                parameter.set(record, coerced.value);
            }
            return {};
        }
        case ParameterKind::flag: {
            const auto on = session_detail::switchText(text);
            if (!on) {
                return refused();
            }
            if (id != 0) {
                host.setChecked(id, *on);
            }
            parameter.set(record, *on ? -1.0 : 0.0);
            return {};
        }
        case ParameterKind::choice: {
            const auto* choice = parameter.choiceNamed(text);
            if (choice == nullptr) {
                return refused();
            }
            if (parameter.shownByComboBox()) {
                host.setChoiceIndex(id, parameter.choiceIndex(choice->value));
            }
            for (const auto& each : parameter.choices) {
                if (each.controlId != 0) {
                    host.setChecked(each.controlId, each.value == choice->value);
                }
            }
            parameter.set(record, choice->value);
            return {};
        }
        case ParameterKind::list:
            return parameter.name + " is given by its elements";
    }
    return {};
}

}  // namespace epr
