#include "importers/file_signatures.hpp"

#include <algorithm>

namespace epr::importers {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Little = "\xFF\xFE";
constexpr std::string_view kUtf16Big = "\xFE\xFF";

// A text file holds no NUL and few control characters other than tab, line and page ends (and
// the end-of-file mark some old editors write).
bool looksBinary(std::string_view start) {
    std::size_t control = 0;
    for (const char c : start) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            return true;
        }
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' &&
            byte != '\v' && byte != 0x1a) {
            ++control;
        }
    }
    return control * 10 > start.size();
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string notSupported(std::string_view what) {
    return "format not supported: " + std::string(what);
}

}  // namespace

std::optional<std::string> unsupportedFormat(std::string_view start) {
    if (start.starts_with("TDSm")) {
        return notSupported("TDMS file");
    }
    if (start.starts_with(kUtf16Little) || start.starts_with(kUtf16Big)) {
        return notSupported("text in UTF-16 (save it as UTF-8 or plain ASCII text)");
    }
    std::string_view text = start;
    if (text.starts_with(kUtf8Mark)) {
        text.remove_prefix(kUtf8Mark.size());
    }
    const std::string_view opened = withoutLeadingBlanks(text);
    if (opened.starts_with("<?xml")) {
        return notSupported("XML file that is no Magnettech measurement");
    }
    if (opened.starts_with("{")) {
        return notSupported("JSON file that is neither an Adani nor a CIQTEK export");
    }
    if (looksBinary(start)) {
        return notSupported("a binary file of no format the readers know");
    }
    return std::nullopt;
}

}  // namespace epr::importers
