#include "shell/reason_text.hpp"

#include <iomanip>
#include <sstream>

namespace epr {

std::string shortNumber(double value) {
    std::ostringstream text;
    text << std::setprecision(7) << static_cast<float>(value);
    return text.str();
}

std::string cannotLoadText(std::string_view path, std::string_view reason) {
    return "cannot load " + std::string(path) + ": " + std::string(reason);
}

std::string cannotStoreText(std::string_view path, std::string_view reason) {
    return "cannot store " + std::string(path) + ": " + std::string(reason);
}

std::string unreadFieldReason(FieldTextIssue issue, std::string_view inUse) {
    const std::string keeps = ": keeps " + std::string(inUse);
    switch (issue) {
        case FieldTextIssue::none:
            return {};
        case FieldTextIssue::blank:
            return "empty" + keeps;
        case FieldTextIssue::notANumber:
            return "not a number" + keeps;
        case FieldTextIssue::outOfRange:
            return "beyond the single-precision range" + keeps;
        case FieldTextIssue::tooWide:
            return "the value does not fit the field" + keeps;
    }
    return {};
}

std::string countRangeReason(std::string_view inUse) {
    return "beyond the integer range: keeps " + std::string(inUse);
}

std::string fieldTextFaultReason(NumberTextFault fault, std::string_view inUse) {
    switch (fault) {
        case NumberTextFault::decimalComma:
        case NumberTextFault::trailingText:
        case NumberTextFault::beyondField:
            return "reads as " + std::string(inUse) + ": the text " + std::string(describe(fault));
        default:
            return {};
    }
}

std::string truncatedCountReason(std::string_view inUse) {
    return "adjusted to " + std::string(inUse) + ": a count is a whole number";
}

std::string coercedFieldReason(Coercion outcome, std::string_view inUse, bool kept,
                               std::string_view adjustment, std::string_view allowed) {
    switch (outcome) {
        case Coercion::kept:
            return {};
        case Coercion::adjusted:
            return "adjusted to " + std::string(inUse) +
                   (adjustment.empty() ? std::string() : ": " + std::string(adjustment));
        case Coercion::refused:
            return std::string(kept ? "refused, keeps " : "refused, uses ") + std::string(inUse) +
                   (allowed.empty() ? std::string() : ": the field takes " + std::string(allowed));
    }
    return {};
}

std::string flatSpectrumText(std::string_view reason) {
    return "the simulated spectrum is flat" +
           (reason.empty() ? std::string() : ": " + std::string(reason));
}

}  // namespace epr
