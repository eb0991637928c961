#include "shell/plot_scaling.hpp"

#include <cmath>

namespace epr {

float blowupAt(int position) {
    return std::pow(10.0f, static_cast<float>(position) / 100.0f);
}

float offsetAt(int position) {
    const int d = position - kOffsetBarStart;
    if (d >= 0) {
        return 0.5f * (std::pow(10.0f, static_cast<float>(d) / 50.0f) - 1.0f);
    }
    return 0.5f * (1.0f - std::pow(10.0f, static_cast<float>(-d) / 50.0f));
}

}  // namespace epr
