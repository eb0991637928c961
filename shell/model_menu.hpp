#pragma once

// The model setting of the programs that offer an exact spin-Hamiltonian model beside their own:
// a checkable entry of the "Options" menu, checked for the exact model. The record holds the
// setting (its parameter description is the one source of the value); the check mark shows it
// and, chosen, sets it.

#include <span>
#include <string_view>

#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "shell/parameter_description.hpp"

namespace epr {

inline constexpr int kExactModelCommand = 32002;
inline constexpr std::string_view kModelName = "model";
// The value of the exact model in every program's model choice; its own model is 0.
inline constexpr double kExactModelValue = 1.0;

inline constexpr platform::ExtraMenuEntry kExactModelEntry{"&Options", "&Exact (matrix) model",
                                                           kExactModelCommand, true, false};

template <class Record>
bool usesExactModel(std::span<const ParameterDescription<Record>> table, const Record& record) {
    return findParameter(table, kModelName)->get(record) == kExactModelValue;
}

// The check mark from the record's setting.
template <class Record>
void showModel(platform::DialogHost& host, std::span<const ParameterDescription<Record>> table,
               const Record& record) {
    host.setMenuChecked(kExactModelCommand, usesExactModel(table, record));
}

// The record's setting from the check mark, as the entry was chosen.
template <class Record>
void readModel(const platform::DialogHost& host,
               std::span<const ParameterDescription<Record>> table, Record& record) {
    const auto& parameter = *findParameter(table, kModelName);
    parameter.set(record, host.isMenuChecked(kExactModelCommand) ? kExactModelValue : 0.0);
}

}  // namespace epr
