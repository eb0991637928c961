#pragma once

// Parameter fields on a dialog: numbers read from and written into edit controls by id.

#include <optional>
#include <span>
#include <string_view>

#include "platform/host.hpp"
#include "shell/field_text.hpp"

namespace epr {

// The number the field's text stands for, or nothing for a blank text or one that is not a
// number.
std::optional<float> readRealField(const platform::DialogHost& host, int id);

// The count a field's text stands for: its number truncated toward zero; nothing for a text that
// is not a number or a number beyond the 32-bit integer range.
std::optional<int> readCountField(const platform::DialogHost& host, int id);

// Reads the field into `value`; a text that is not a number leaves the previous value.
void readRealFieldInto(const platform::DialogHost& host, int id, float& value);
// The same for a count: the number truncated toward zero. A number beyond the integer range
// also leaves the previous value.
void readIntFieldInto(const platform::DialogHost& host, int id, int& value);

// Shows why field `id` does not show the value in use: its mark and the status line. An empty
// reason takes the mark away, and clears the status line when that still gives the old reason.
void showFieldReason(platform::DialogHost& host, int id, std::string_view reason);

void writeRealField(platform::DialogHost& host, int id, float value, FieldFormatCode code,
                    std::span<const FieldFormatCode> offered = kAllRealCodes);
void writeIntField(platform::DialogHost& host, int id, int value, int width,
                   std::span<const int> offered = kAllIntWidths);

}  // namespace epr
