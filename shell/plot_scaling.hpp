#pragma once

// The two track bars that enlarge and shift the drawn traces: where they start and what their
// positions stand for. The bars run over 0 ... 200; a drawn value v becomes offset + blowup * v.

namespace epr {

inline constexpr int kScalingBarLow = 0;
inline constexpr int kScalingBarHigh = 200;
inline constexpr int kBlowupBarStart = 0;    // blow-up 1
inline constexpr int kOffsetBarStart = 100;  // offset 0

// The blow-up at a position of its bar: 10^(p / 100), 1 ... 100 over 0 ... 200.
float blowupAt(int position);
// The offset at a position of its bar: 0 at 100, growing by powers of ten to +-49.5 at the ends.
float offsetAt(int position);

}  // namespace epr
