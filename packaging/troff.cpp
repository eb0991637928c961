#include "packaging/troff.hpp"

namespace epr::packaging {

std::string troffText(std::string_view text) {
    std::string out;
    if (!text.empty() && (text.front() == '.' || text.front() == '\'')) {
        out += "\\&";
    }
    char previous = ' ';
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && (previous == ' ' || previous == '-' || previous == '[' ||
                                previous == '(' || previous == '=')) {
            out += "\\-";
        } else {
            out += c;
        }
        previous = c;
    }
    return out;
}

}  // namespace epr::packaging
