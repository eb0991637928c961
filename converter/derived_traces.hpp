#pragma once

// The traces Fallowmere derives from the converted trace, and the tilt correction.

#include "converter/converter_state.hpp"

namespace epr::converter {

// The second derivative of convertedTrace summed over a window of 2 filterWidth - 1 points,
// normalised into secondDerivativeTrace (its range in secondDerivativeRange). The first and last
// filterWidth - 1 points repeat the nearest summed point. A filterWidth outside 1 ... 512 does
// not fit into 1024 points and is refused.
ConverterRefusal smoothedSecondDerivative(ConverterState& state);

// The first integral of convertedTrace, scaled back by amplitudeFactor, between leftLimit and
// rightLimit into integralTrace and integralRange. Refused, changing nothing, unless both limits
// lie in 1 ... 1024 and differ (limits not in order give the all-zero integral).
ConverterRefusal integrateConvertedTrace(ConverterState& state);

// Removes the straight line through the converted trace's values at the two limits from the
// whole trace, so that both limits end level. Not renormalised. Refused unless both limits lie
// in 1 ... 1024 and differ.
ConverterRefusal straightenThroughLimits(ConverterState& state);

}  // namespace epr::converter
