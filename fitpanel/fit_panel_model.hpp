#pragma once

// The Fit panel's number texts, without any window: values as the fields show them, fitted
// values rounded to their uncertainty, the rms, and the number typed into a field.

#include <optional>
#include <string>
#include <string_view>

namespace epr::fitpanel {

// A value as the panel shows it: six significant digits, no exponent for ordinary sizes.
std::string valueText(double value);
// A bound's text: empty for an infinite one.
std::string boundText(double value);
// The rms of a residual: three significant digits.
std::string rmsText(double value);
// A fitted value with its one-sigma uncertainty, both rounded where the uncertainty's digits
// end: two significant digits of it when they begin with 10 ... 35, else one ("1.8491 ±
// 0.0004", "2.0813 ± 0.0012"). Without a positive, finite uncertainty the value alone.
std::string roundedWithUncertainty(double value, double uncertainty);
// The number typed into a panel field; nothing when it is empty or not a finite number.
std::optional<double> fieldNumber(std::string_view text);

}  // namespace epr::fitpanel
