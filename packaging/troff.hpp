#pragma once

// Text made safe for a manual page: backslashes escaped, a dash that starts a word (an option,
// a negative number) written as a minus sign, a line that would start with a control character
// guarded.

#include <string>
#include <string_view>

namespace epr::packaging {

std::string troffText(std::string_view text);

}  // namespace epr::packaging
