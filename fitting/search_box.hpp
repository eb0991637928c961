#pragma once

// Where a fit looks for a parameter when it is given no range of its own: the description's
// bounds narrowed to what the sweep can show. A g-value whose lines lie at 0.714484 frequency /
// g stays between the g-values of the sweep's ends; a width or splitting in gauss between one
// field step and the sweep's width (its global starts spread over the decades in between); the
// sweep's ends within one sweep width of where they are; the frequency where it keeps the
// lines of the sweep's ends inside it. The box always holds the start: nothing hides it.

#include <string_view>

#include "shell/parameter_description.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::fitting {

struct SearchBox {
    double lower = 0.0;
    double upper = 0.0;
    double spreadFrom = 0.0;  // above 0: starts spread in the logarithm from here
};

struct SearchBoxQuestion {
    ParameterRole role = ParameterRole::physical;
    std::string_view unit;
    FitBounds bounds;
    double start = 0.0;
    bool gValuesPlaceLines = true;
    SweepPart sweepPart = SweepPart::none;  // an experimental parameter's part of the sweep
};

SearchBox defaultSearchBox(const SearchBoxQuestion& question, const SweepSettings& sweep);

template <class Record>
SearchBox defaultSearchBox(const ParameterDescription<Record>& parameter, double start,
                           bool gValuesPlaceLines, const SweepSettings& sweep) {
    return defaultSearchBox({parameter.fitRole(), parameter.unit, parameter.bounds, start,
                             gValuesPlaceLines, parameter.sweepPart},
                            sweep);
}

// The spread of a width or splitting's global starts in a box the user gave: from the larger of
// its lower end and one field step, in the logarithm; 0 for any other parameter.
double logarithmicSpreadFrom(const SearchBoxQuestion& question, double lower, double upper,
                             const SweepSettings& sweep);

}  // namespace epr::fitting
