#include "converter/conversion_commands.hpp"

#include <algorithm>

#include "converter/convert_to_1024.hpp"
#include "converter/master_file.hpp"

namespace epr::converter {

ConverterRefusal executeConversion(ConverterState& state) {
    if (!state.masterOpen) {
        return ConverterRefusal::noMasterOpen;
    }
    state.rawRange = 0.0f;
    state.amplitudeFactor = 0.0f;
    state.secondDerivativeRange = 0.0f;
    state.integralRange = 0.0f;
    state.convertedDrawable = false;
    state.conversionDone = false;
    const bool fromMeasured = state.openMeasured.has_value();
    const ConverterRefusal reading = readMasterValues(state);
    state.masterOpen = false;
    state.conversionDone = true;
    if (reading != ConverterRefusal::none) {
        return reading;
    }
    state.convertedDrawable = state.rawRange > 0.0f;
    const ConverterRefusal conversion = convertTo1024(state);
    // A refused conversion leaves the trace, and so its axis, as it was.
    if (conversion == ConverterRefusal::none) {
        state.convertedAxis =
            fromMeasured ? state.measuredSweep.axis : std::optional<importers::FieldAxis>{};
        state.convertedFrequencyMHz =
            fromMeasured ? state.measuredSweep.frequencyMHz : std::optional<double>{};
    }
    return conversion;
}

void setLeftLimit(ConverterState& state, int index) {
    state.leftLimit = std::clamp(index, 1, kConvertedPoints);
}

void setRightLimit(ConverterState& state, int index) {
    const int right = index > state.leftLimit ? index : state.leftLimit + 1;
    state.rightLimit = std::clamp(right, 1, kConvertedPoints);
}

}  // namespace epr::converter
