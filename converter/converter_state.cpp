/*
 * Turns a refusal code into a fixed text that the batch run puts into its error messages. The
 * texts spell their bounds out as plain numbers, so a change to kMinConvertibleCount,
 * kMaxConvertibleCount, kMaxFilterWidth or kConvertedPoints has to be repeated here by hand.
 */
#include "converter/converter_state.hpp"

namespace epr::converter {

const char* describe(ConverterRefusal refusal) {
    switch (refusal) {
        case ConverterRefusal::none:
            return "done";
        case ConverterRefusal::cannotOpen:
            return "the master file cannot be opened";
        case ConverterRefusal::noMasterOpen:
            return "no master file is open (each conversion needs the master file opened again)";
        case ConverterRefusal::nothingToRead:
            return "no master file is open to read (the last open failed or was cancelled)";
        case ConverterRefusal::badLineTooEarly:
            return "a data line that is not a number comes before the 21st value";
        case ConverterRefusal::rangeTooLarge:
            return "the values span more than single precision holds";
        case ConverterRefusal::countOutOfRange:
            return "the conversion takes 20 to 9999 values";
        case ConverterRefusal::filterDoesNotFit:
            return "the filter window does not fit: filterWidth must be 1 to 512";
        case ConverterRefusal::limitsNotUsable:
            return "the integral and the straightening need two different limits inside 1 to 1024";
    }
    // Reached only by a value outside the enumeration. Without a default case, a compiler can warn
    // about an enumerator that has no text.
    return "refused";
}

}  // namespace epr::converter
