#pragma once

// What the tests of the shared simulator window's features (undo, sessions) ask of a program of
// the list: whether its dialog is that window, and the first g-value a person can type into.

#include <type_traits>

#include "platform/headless_host.hpp"
#include "shell/parameter_description.hpp"
#include "simulator/simulator_window.hpp"
#include "tests/support/every_program.hpp"

namespace epr::testing {

template <class Entry>
constexpr bool onTheSharedWindow() {
    if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
        return std::is_base_of_v<SimulatorWindow<typename Entry::Record>, typename Entry::Dialog>;
    } else {
        return false;
    }
}

template <class Record>
const ParameterDescription<Record>& typedGValue(const ParameterTable<Record>& table,
                                                const platform::HeadlessHost& host) {
    for (const auto& parameter : table) {
        if (parameter.role == ParameterRole::gValue && parameter.kind == ParameterKind::real &&
            parameter.controlId != 0 && host.isVisible(parameter.controlId)) {
            return parameter;
        }
    }
    throw UnknownParameter("a g-value with a field");
}

}  // namespace epr::testing
