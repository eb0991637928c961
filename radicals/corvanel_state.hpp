#pragma once

#include <array>

#include "shell/line_shape.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::radicals {

inline constexpr int kComponentCount = 4;
// Component 1 is one radical with up to eight nuclei; components 2 ... 4 have two nuclei each.
inline constexpr int kMaxNuclei = 8;
inline constexpr int kMixtureNuclei = 2;
inline constexpr int kMixtureCount = kComponentCount - 1;
// Nuclear spins are held as twice the spin, I = n / 2, n = 0 ... 9 (0: no nucleus).
inline constexpr int kMaxTwiceSpin = 9;

// Corvanel's program-wide record: sweep, line width, the four radical components and the traces.
// It is large (the line table alone is 160 kB): keep one instance for the program's life.
struct CorvanelState {
    SweepSettings sweep{3300.0f, 3500.0f, 9500.0f, kTraceCapacity};
    float linewidth = 2.0f;  // half width at half height of every line, gauss
    std::array<float, kComponentCount> gValue{2.0f, 2.0f, 2.0f, 2.0f};
    std::array<float, kMixtureCount> ratio{};  // weights of components 2 ... 4 against component 1

    std::array<int, kMaxNuclei> twiceSpin{};    // component 1
    std::array<float, kMaxNuclei> splitting{};  // component 1, isotropic A-values in gauss
    std::array<std::array<int, kMixtureNuclei>, kMixtureCount> mixtureTwiceSpin{};
    std::array<std::array<float, kMixtureNuclei>, kMixtureCount> mixtureSplitting{};

    // Painted and stored; between the components of one computation also their work trace.
    SpectrumTrace simulatedTrace;
    std::array<float, kTraceCapacity> sumTrace{};
    SpectrumTrace experimentalTrace;
    LineShapeTable lineShape;
};

}  // namespace epr::radicals
