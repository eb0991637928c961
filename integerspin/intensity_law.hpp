#pragma once

// The two intensity laws of Dunmerrow's doublet.
//
// In an orientation u = cos(theta) the doublet is an effective spin 1/2 with
//     H = g mu B u S_z + Delta S_x        (g = gParallel, mu the Bohr magneton, Delta its
//     splitting),
// levels +-E/2 with E = sqrt((g mu B u)^2 + Delta^2). It resonates at field B when E = h nu:
//     Delta^2 = (h nu)^2 - (g mu u B)^2 = (h nu)^2 G / Bc,   G = (Bc^2 - B^2) / Bc,   Bc = B0 / u.
// Only S_z couples to the microwave field B1 (there is no g perpendicular to z). With the mixing
// angle phi of the eigenstates, tan(phi) = Delta / (g mu B u), the transition moment is
//     |<+|S_z|->|^2 = sin^2(phi) / 4 = Delta^2 / (4 (h nu)^2),
// so the transition probability goes as (g B1_z)^2 Delta^2 / (h nu)^2 with B1_z the component of
// B1 along z: B1 u in parallel mode (B1 along B0), and on average over the direction of B1 in the
// plane normal to B0, B1^2 (1 - u^2) / 2, in normal mode. A field-swept spectrum absorbs at B
//     A(B) = integral du integral dDelta P(Delta) W(u, Delta) delta(h nu - E(B, u, Delta)),
// and dE/dDelta = Delta / h nu at resonance turns the inner integral into P(Delta) W h nu / Delta:
//     parallel mode  A(B) ~ integral u^2 Delta P(Delta) du,
//     normal mode    A(B) ~ integral (1 - u^2) / 2 Delta P(Delta) du,
// over every orientation 0 < u <= 1, Delta = Delta(B, u). Normal and parallel mode differ at each
// u by tan^2(theta) / 2, as in the program's own law.
//
// In the row's terms, exp(-(sqrt(G) - S)^2 / Q) is P(Delta) = exp(-((Delta - Dc) / Dw)^2) with
// centre Dc and width Dw independent of u (Dw^2 = z (2 h nu - z), z = mu g splittingWidth, and
// likewise Dc from splittingCentre), and Delta = h nu sqrt(G / Bc). The program's own law adds
// P(Delta) G K with K = (g u)^2 / Dw^2, which is u Delta^2 P(Delta) up to a constant: one power of
// u less and one of Delta more than the textbook law. The textbook law adds
//     P(Delta) sqrt(G) F,  F = u^2 h nu / (sqrt(Bc) Dw),  that is  u^2 (Delta / Dw) P(Delta).

#include <cmath>

namespace epr::integerspin {

// F of a row for u^2, h nu (cm^-1), Bc (gauss) and z = mu g splittingWidth (cm^-1); not finite
// or not positive where the width gives no distribution (z (2 h nu - z) <= 0).
template <class Real>
Real textbookRowFactor(Real u2, Real quantum, Real bc, Real zeeman) {
    const Real widthSplitting = std::sqrt(zeeman * (Real{2} * quantum - zeeman));
    return u2 * quantum / (std::sqrt(bc) * widthSplitting);
}

}  // namespace epr::integerspin
