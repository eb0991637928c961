// libFuzzer target: the field texts. A typed text is read as a field reads it (a finite
// single-precision value or nothing), and every value shown in a field, whatever its bits,
// reads as digits, a point, a sign or asterisks, never "nan" or "inf".

#include <cstring>

#include "fuzz/fuzz_checks.hpp"
#include "shell/field_text.hpp"
#include "shell/number_text.hpp"

namespace {

void requireFieldCharacters(const std::string& text) {
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == ' ' || c == '*')) {
            std::fprintf(stderr, "field text '%s'\n", text.c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    if (const auto value = epr::readRealFieldText(text)) {
        epr::fuzz::requireFinite(*value, "field value");
        for (const int code : epr::kAllRealCodes) {
            requireFieldCharacters(epr::realFieldText(*value, code));
        }
    }
    if (const auto number = epr::parseLeadingNumber(text)) {
        epr::fuzz::requireFinite(number->value, "number");
        if (number->length == 0 || number->length > size) {
            std::abort();
        }
    }
    // The first bytes as the bits of a value and of an integer, shown with every format.
    if (size >= 5) {
        float value = 0.0f;
        int integer = 0;
        std::memcpy(&value, bytes, sizeof value);
        std::memcpy(&integer, bytes + 1, sizeof integer);
        for (const int code : {31, 41, 42, 63, 70, 72, 74, 82, 99, static_cast<int>(bytes[4])}) {
            requireFieldCharacters(epr::realFieldText(value, code));
        }
        for (const int width : {2, 3, 4, 10, static_cast<int>(bytes[0])}) {
            requireFieldCharacters(epr::intFieldText(integer, width));
        }
    }
    return 0;
}
