#include "importers/base64_text.hpp"

#include <array>
#include <cstdint>

namespace epr::importers {

namespace {

constexpr std::int8_t kNotInAlphabet = -1;

constexpr std::array<std::int8_t, 256> alphabetValues() {
    std::array<std::int8_t, 256> values{};
    values.fill(kNotInAlphabet);
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t k = 0; k < alphabet.size(); ++k) {
        values[static_cast<unsigned char>(alphabet[k])] = static_cast<std::int8_t>(k);
    }
    return values;
}

constexpr std::array<std::int8_t, 256> kValues = alphabetValues();

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int symbols = 0;  // of the group so far, padding included
    int padding = 0;
    for (const char c : text) {
        if (isBlank(c)) {
            continue;
        }
        if (c == '=') {
            // Padding stands only in the last two places of a group.
            if (symbols < 2) {
                return std::nullopt;
            }
            ++padding;
            group <<= 6;
        } else {
            const std::int8_t value = kValues[static_cast<unsigned char>(c)];
            if (value == kNotInAlphabet || padding > 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        if (++symbols == 4) {
            const int count = 3 - padding;
            for (int k = 0; k < count; ++k) {
                bytes.push_back(static_cast<char>((group >> (16 - 8 * k)) & 0xff));
            }
            group = 0;
            symbols = 0;
            padding = 0;
        }
    }
    return symbols == 0 ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

}  // namespace epr::importers
