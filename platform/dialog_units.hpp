#pragma once

// Dialog units to pixels as a dialog manager converts them: a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its height.

namespace epr::platform {

struct BaseUnits {
    int x = 6;   // average character width of the dialog font, pixels
    int y = 13;  // character height of the dialog font, pixels
};

// a * b / c rounded to the nearest integer (halves away from zero).
constexpr int mulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

constexpr int dialogUnitsToPixelsX(int units, BaseUnits base) {
    return mulDiv(units, base.x, 4);
}
constexpr int dialogUnitsToPixelsY(int units, BaseUnits base) {
    return mulDiv(units, base.y, 8);
}

}  // namespace epr::platform
