#pragma once

// The powder setting as a described parameter, the same in every powder program.

#include <string>
#include <string_view>

#include "shell/parameter_description.hpp"
#include "shell/powder_average.hpp"

namespace epr {

// The setting every powder program starts with: its own grid, as it always has.
inline constexpr PowderAverage kPowderAverageStart = PowderAverage::original;
inline constexpr std::string_view kPowderAverageName = "powder";

// The setting has no radio buttons: the batch sets it on the record, the window shows it as the
// check mark of a menu entry.
inline constexpr ParameterChoice kPowderAverageChoices[] = {
    {"original", 0, static_cast<double>(PowderAverage::original)},
    {"converged", 0, static_cast<double>(PowderAverage::converged)},
};

// The description of a program's powder setting, given the accessor of its record member
// ([](auto& r) -> auto& { return r.powderAverage; }).
template <class Record, class Member>
ParameterDescription<Record> powderAverageParameter(Member accessor) {
    return {.name = std::string(kPowderAverageName),
            .meaning = "orientation average: the grid (original) or a converged quadrature",
            .kind = ParameterKind::choice,
            .start = static_cast<double>(kPowderAverageStart),
            .allowed = "original or converged",
            .choices = kPowderAverageChoices,
            .access = member<Record>(accessor)};
}

}  // namespace epr
