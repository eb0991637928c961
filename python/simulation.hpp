#pragma once

// A simulator of the program list run from Python: its batch entry run in this process with
// NAME=VALUE arguments, through its dialog on the headless host as `eprsim PROGRAM` runs it, and
// the columns its --out-xy file would hold taken as numbers instead of a file.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/field_axis_table.hpp"

namespace epr::python {

// The simulators' names in the list's order.
std::vector<std::string_view> simulatorNames();

// Runs `program` with `arguments` (NAME=VALUE, and --exp FILE for a measured spectrum) and
// gives its columns. A refused argument or run is a batch::UsageError with the batch's message;
// an unknown program is one too.
AxisTableRows simulateColumns(std::string_view program, std::span<const std::string> arguments);

}  // namespace epr::python
