#pragma once

// One description per parameter of a program: its name, unit and meaning, the control that
// shows it, the text format, the value the dialog writes at start-up, the rule that coerces or
// refuses a typed value, and the physical bounds a fit may use. The dialog's start-up writes and
// field reading, the batch command with its help, and the fitting all work from this one table,
// so that a parameter cannot be renamed, re-defaulted or re-coerced in one place only.

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace epr {

enum class ParameterKind {
    real,      // an edit holding a real number, shown with a field format code
    count,     // an edit holding an integer (read as a real, truncated toward zero)
    flag,      // a check box: 0 or -1 in the record, flipped by every click
    choice,    // a radio group: one control per choice
    position,  // an up-down or a track bar, set by its position
};

// What a parameter is to a fit, declared with it. Counts, flags, choices and positions are
// discrete whatever their role says.
enum class ParameterRole {
    physical,      // a continuous property of the system that the spectrum depends on
    gValue,        // a physical g-value: its lines lie at 0.714484 frequency / g
    experimental,  // the sweep and the frequency: set by the measurement (see sweepPart)
    display,       // how the plot draws the traces; the spectrum does not depend on it
    discrete,      // a spin, a count, a switch: a real number only in its field
    constant,      // a field that always holds one value
};

// Which part of the record's sweep (`Sweep`, shell/spectrum_trace.hpp) an experimental parameter
// is. The readers write a measured file's axis and frequency into the parameters of these parts,
// and a fit takes them from the file, whatever the program calls them.
enum class SweepPart {
    none,
    low,    // the low end: fieldMin of a field sweep
    high,   // the high end: fieldMax of a field sweep
    fixed,  // what stays fixed: the microwave frequency of a field sweep
};

// What a coercion rule made of a typed value.
enum class Coercion {
    kept,      // the value is stored as typed
    adjusted,  // a documented normalisation (an odd count made from an even one, say)
    refused,   // the dialog stores another value or ignores it: the batch refuses it
};

struct Coerced {
    double value = 0.0;
    Coercion outcome = Coercion::kept;
};

// A program's rule for a typed value: what it stores, given the value typed and the previous one.
using CoercionRule = Coerced (*)(double typed, double previous);

struct ParameterChoice {
    std::string_view name;  // as the batch spells it ("absolute", "5")
    int controlId = 0;      // the radio button
    double value = 0.0;     // what the record holds for it
};

struct FitBounds {
    double lower = -std::numeric_limits<double>::infinity();
    double upper = std::numeric_limits<double>::infinity();
};

template <class Record>
struct ParameterAccess {
    std::function<double(const Record&)> get;
    std::function<void(Record&, double)> set;
};

// Orientation grids: each dimension's count at most kLargestGridSteps, and a grid of two
// dimensions at most kLargestGridOrientations orientations (9000 x 9000 runs; 1e9 steps would
// run for hours).
inline constexpr double kLargestGridSteps = 1.0e5;
inline constexpr double kLargestGridOrientations = 1.0e8;
inline constexpr std::string_view kGridStepsAllowed = "a whole number of no more than 100000 steps";
// The rule of a grid dimension's count: kept up to kLargestGridSteps (a count below one step is
// the kernels' own business), refused above.
Coerced gridStepsRule(double typed, double previous);

template <class Record>
struct ParameterDescription {
    std::string name;  // the batch name; components carry a prefix ("c1.gZ")
    std::string unit;
    std::string meaning;
    ParameterKind kind = ParameterKind::real;
    ParameterRole role = ParameterRole::physical;
    SweepPart sweepPart = SweepPart::none;  // an experimental parameter's part of the sweep
    int controlId = 0;              // 0: no control; the parameter is set on the record only
    int format = 0;                 // real: field format code; count: integer field width
    double start = 0.0;             // the value the dialog writes at start-up
    CoercionRule coerce = nullptr;  // none: every number is stored as typed
    std::string_view allowed;       // what the rule accepts, for the batch's refusal
    std::string_view adjustment;    // why the rule stores another value it adjusts a typed one to
    // Physical bounds a fit may use; for a position, the control's range.
    FitBounds bounds;
    std::span<const ParameterChoice> choices;  // a radio group's choices, in a static table
    // A dimension of a two-dimensional orientation grid: the other dimension's name; the two
    // counts together give at most kLargestGridOrientations orientations.
    std::string_view gridPartner;
    ParameterAccess<Record> access;

    double get(const Record& record) const { return access.get(record); }
    void set(Record& record, double value) const { access.set(record, value); }
    // A real number.
    bool continuous() const { return kind == ParameterKind::real; }
    ParameterRole fitRole() const { return continuous() ? role : ParameterRole::discrete; }
    // A fit may vary it (fitting/fit_request.hpp has the rules).
    bool fittable() const {
        const ParameterRole r = fitRole();
        return r == ParameterRole::physical || r == ParameterRole::gValue ||
               r == ParameterRole::experimental;
    }
    const ParameterChoice* choiceFor(double value) const {
        for (const auto& choice : choices) {
            if (choice.value == value) {
                return &choice;
            }
        }
        return nullptr;
    }
    const ParameterChoice* choiceNamed(std::string_view choiceName) const {
        for (const auto& choice : choices) {
            if (choice.name == choiceName) {
                return &choice;
            }
        }
        return nullptr;
    }
    const ParameterChoice* choiceWithControl(int id) const {
        for (const auto& choice : choices) {
            if (choice.controlId == id) {
                return &choice;
            }
        }
        return nullptr;
    }
};

template <class Record>
using ParameterTable = std::vector<ParameterDescription<Record>>;

// The accessor of a record member given as [](auto& r) -> auto& { return r.gZ; }: numbers,
// counts, flags and enumerations are all read and written as doubles.
template <class Record, class Member>
ParameterAccess<Record> member(Member member) {
    return {[member](const Record& r) {
                const auto& value = member(r);
                using Value = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_enum_v<Value>) {
                    return static_cast<double>(static_cast<std::underlying_type_t<Value>>(value));
                } else {
                    return static_cast<double>(value);
                }
            },
            [member](Record& r, double value) {
                auto& target = member(r);
                using Value = std::remove_cvref_t<decltype(target)>;
                if constexpr (std::is_enum_v<Value>) {
                    target = static_cast<Value>(static_cast<std::underlying_type_t<Value>>(value));
                } else {
                    target = static_cast<Value>(value);
                }
            }};
}

template <class Record>
const ParameterDescription<Record>* findParameter(
    std::span<const ParameterDescription<Record>> table, std::string_view name) {
    for (const auto& parameter : table) {
        if (parameter.name == name) {
            return &parameter;
        }
    }
    return nullptr;
}

// A parameter the program's own code names (a caption's item, a setting of its batch entry):
// one the table does not hold is the program's fault, not the user's, and is thrown as
// UnknownParameter, which the tests that build every program's window and batch meet.
class UnknownParameter : public std::logic_error {
  public:
    explicit UnknownParameter(std::string_view name)
        : std::logic_error("no parameter '" + std::string(name) + "' is described") {}
};

template <class Record>
const ParameterDescription<Record>& requireParameter(
    std::span<const ParameterDescription<Record>> table, std::string_view name) {
    const ParameterDescription<Record>* parameter = findParameter(table, name);
    if (parameter == nullptr) {
        throw UnknownParameter(name);
    }
    return *parameter;
}

// The parameter that is part `part` of the sweep, or nothing.
template <class Record>
const ParameterDescription<Record>* findSweepParameter(
    std::span<const ParameterDescription<Record>> table, SweepPart part) {
    for (const auto& parameter : table) {
        if (parameter.sweepPart == part) {
            return &parameter;
        }
    }
    return nullptr;
}

// The parameter whose control (or one of whose radio buttons) is `id`.
template <class Record>
const ParameterDescription<Record>* parameterWithControl(
    std::span<const ParameterDescription<Record>> table, int id) {
    for (const auto& parameter : table) {
        if ((parameter.controlId != 0 && parameter.controlId == id) ||
            parameter.choiceWithControl(id) != nullptr) {
            return &parameter;
        }
    }
    return nullptr;
}

// Why a text given by name (NAME=VALUE) is not a value of a real, count or position parameter.
enum class NumberTextFault {
    none,
    notANumber,    // blank, or no number at its start
    decimalComma,  // "2,05": the field reads 2
    trailingText,  // "2 05", "2.05x": the field reads the first number only
    beyondField,   // the field's first 15 characters read another value
    beyondRange,   // beyond single precision, or a count beyond the integer range
    notWhole,      // a count or position with a fraction
};
// Completes "bad value for NAME: 'TEXT' ...".
std::string_view describe(NumberTextFault fault);

struct DescribedNumber {
    double value = 0.0;
    NumberTextFault fault = NumberTextFault::none;
};

// The value `text` gives a parameter of `kind` (real, count or position): one number token
// (optional sign, digits with at most one decimal point, optional exponent by E or D) with
// blanks around it at most, and the same value its field reads from that text; a count or
// position must be a whole number within the integer range. The field itself takes the first
// item of any text, so that "2,05" gives 2 there: given by name, that is a fault, never a value.
DescribedNumber readDescribedNumber(ParameterKind kind, std::string_view text);

// A typed value through the parameter's rule; kept when it has none.
template <class Record>
Coerced coerceTyped(const ParameterDescription<Record>& parameter, double typed, double previous) {
    return parameter.coerce != nullptr ? parameter.coerce(typed, previous) : Coerced{typed};
}

}  // namespace epr
