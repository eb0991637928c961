#pragma once

// The steps of Fallowmere's commands that change its record, in the order the buttons run them.

#include "converter/converter_state.hpp"

namespace epr::converter {

// "Execute conversion to 1024 points": the ranges and presence flags are reset, the values of
// the open master file are read (closing it) and converted. A read refusal stops before the
// conversion, so the converted trace keeps its old values (nothingToRead when the open command
// before it left no file open). Without an open command since the last conversion it does
// nothing at all (noMasterOpen, no tone). A conversion of a spectrometer's file gives the
// trace that file's field axis (convertedAxis), one of a text file none.
ConverterRefusal executeConversion(ConverterState& state);

// The limits as the limit boxes set them, kept inside 1 ... 1024: the left one without a check
// against the right one, the right one raised to one point right of the left one when not above
// it (so that both end equal only at point 1024).
void setLeftLimit(ConverterState& state, int index);
void setRightLimit(ConverterState& state, int index);

}  // namespace epr::converter
