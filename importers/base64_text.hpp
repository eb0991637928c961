#pragma once

// Base64 text (the standard alphabet) as the spectrometers' XML files hold their curves.

#include <optional>
#include <string>
#include <string_view>

namespace epr::importers {

// The bytes of `text`. Blanks and line ends are passed over, and each group of four characters
// gives three bytes less one for each '=' that ends it, so that pieces padded on their own and
// written one after another (one piece per value, as Magnettech writes them) decode whole.
// Nothing when a character is not of the alphabet or a group is cut short.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace epr::importers
