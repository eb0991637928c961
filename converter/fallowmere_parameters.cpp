/*
 * Describes the dialog's five settings in one table that ties each to a control, a start value and
 * a field of ConverterState, and supplies the rules that judge typed values. A rule answers with
 * the typed value marked kept or the previous one marked refused. The text of a limit box goes
 * through limitBoxNumber, which leaves out the offset of 512 between box and trace, so its result
 * is not yet a point index.
 */
#include "converter/fallowmere_parameters.hpp"

#include <charconv>

#include "converter/fallowmere_resources.hpp"

namespace epr::converter {

namespace {

using Record = ConverterState;

constexpr int kCountWidth = 4;
// What a limit box number too long for any integer stands for: far beyond the trace's ends.
constexpr long long kFarBeyond = 1000000000;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

Coerced skipLinesRule(double typed, double previous) {
    // Both ends count as valid, and a NaN fails the comparisons and so falls through to the
    // refusal.
    if (typed >= 0.0 && typed <= kMaxSkipLines) {
        return {typed, Coercion::kept};
    }
    return {previous, Coercion::refused};
}

// Judges one limit on its own, without looking at the other: 1 and 1024 are kept, 0 and 1025 give
// back the previous limit. The order of left and right has to be settled elsewhere.
Coerced limitRule(double typed, double previous) {
    if (typed >= 1.0 && typed <= kConvertedPoints) {
        return {typed, Coercion::kept};
    }
    return {previous, Coercion::refused};
}

std::optional<long long> limitBoxNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    // std::from_chars accepts a leading minus but neither a plus nor blanks, so these are taken
    // off first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // This test comes before the general error test, which would otherwise turn an overlong number
    // into no number at all; the sign picks the end.
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? -kFarBeyond : kFarBeyond;
    }
    // Parsing must use up the whole text: "12a" stops at the a and is rejected, as are an empty
    // box and a lone sign.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The table is built on the first call and shared by later ones. Its names recur as strings in the
// dialog template, so a renamed parameter must be renamed there too.
const ParameterTable<Record>& fallowmereParameters() {
    static const ParameterTable<Record> table = {
        {.name = "skipLines",
         .meaning = "heading lines skipped before the values (skip n comment lines)",
         .kind = ParameterKind::count,
         .controlId = kSkipLinesEdit,
         .format = kCountWidth,
         .start = 0,
         .coerce = skipLinesRule,
         .allowed = "a whole number of 0 to 1000000 lines",
         .access = member<Record>([](auto& r) -> auto& { return r.skipLines; })},
        {.name = "twoColumn",
         .meaning = "take the second number of each line (2 column file)",
         .kind = ParameterKind::flag,
         .controlId = kTwoColumnBox,
         .start = 0,
         .access = member<Record>([](auto& r) -> auto& { return r.twoColumn; })},
        // Stored as typed; "2nd derivative" refuses a window that does not fit.
        {.name = "filterWidth",
         .meaning = "n of the 2n-1 point smoothing of the 2nd derivative, 1 ... 512",
         .kind = ParameterKind::count,
         .controlId = kFilterWidthEdit,
         .format = kCountWidth,
         .start = 1,
         .bounds = {kMinFilterWidth, kMaxFilterWidth},
         .access = member<Record>([](auto& r) -> auto& { return r.filterWidth; })},
        // The limit boxes act once a spectrum is converted.
        {.name = "leftLimit",
         .unit = "point",
         .meaning = "left limit of the integral and the straightening (after --convert)",
         .kind = ParameterKind::count,
         .controlId = kLeftLimitEdit,
         .format = kCountWidth,
         .start = 1,
         .coerce = limitRule,
         .allowed = "a point of 1 to 1024",
         .bounds = {1, kConvertedPoints},
         .access = member<Record>([](auto& r) -> auto& { return r.leftLimit; })},
        {.name = "rightLimit",
         .unit = "point",
         .meaning = "right limit (raised to leftLimit + 1 when not above it)",
         .kind = ParameterKind::count,
         .controlId = kRightLimitEdit,
         .format = kCountWidth,
         .start = kConvertedPoints,
         .coerce = limitRule,
         .allowed = "a point of 1 to 1024",
         .bounds = {1, kConvertedPoints},
         .access = member<Record>([](auto& r) -> auto& { return r.rightLimit; })},
    };
    return table;
}

}  // namespace epr::converter
