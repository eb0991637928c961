#pragma once

// The powder setting in a program window: a checkable entry of the program's menu, checked for
// the converged average. The record holds the setting (its parameter description is the one
// source of the value); the check mark shows it and, chosen, sets it.

#include <span>

#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "shell/parameter_description.hpp"
#include "shell/powder_parameter.hpp"

namespace epr {

inline constexpr int kConvergedPowderCommand = 32001;

inline constexpr platform::ExtraMenuEntry kConvergedPowderEntry{
    "&Options", "&Converged powder average", kConvergedPowderCommand, true,
    kPowderAverageStart == PowderAverage::converged};

template <class Record>
const ParameterDescription<Record>& powderAverageOf(
    std::span<const ParameterDescription<Record>> table) {
    return requireParameter(table, kPowderAverageName);
}

// The check mark from the record's setting.
template <class Record>
void showPowderAverage(platform::DialogHost& host,
                       std::span<const ParameterDescription<Record>> table, const Record& record) {
    host.setMenuChecked(kConvergedPowderCommand, powderAverageOf(table).get(record) ==
                                                     static_cast<double>(PowderAverage::converged));
}

// The record's setting from the check mark, as the entry was chosen.
template <class Record>
void readPowderAverage(const platform::DialogHost& host,
                       std::span<const ParameterDescription<Record>> table, Record& record) {
    const auto& parameter = powderAverageOf(table);
    const auto* choice = parameter.choiceNamed(
        host.isMenuChecked(kConvergedPowderCommand) ? "converged" : "original");
    parameter.set(record, choice->value);
}

}  // namespace epr
