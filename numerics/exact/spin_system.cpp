#include "numerics/exact/spin_system.hpp"

#include <cmath>

namespace epr::exact {

Eigen::Matrix3d rotationMatrix(const EulerAngles& angles) {
    const auto rz = [](double a) {
        Eigen::Matrix3d m;
        m << std::cos(a), -std::sin(a), 0.0, std::sin(a), std::cos(a), 0.0, 0.0, 0.0, 1.0;
        return m;
    };
    Eigen::Matrix3d ry;
    const double b = angles.beta;
    ry << std::cos(b), 0.0, std::sin(b), 0.0, 1.0, 0.0, -std::sin(b), 0.0, std::cos(b);
    return rz(angles.alpha) * ry * rz(angles.gamma);
}

Tensor principalTensor(const std::array<double, 3>& values, const EulerAngles& angles) {
    const Eigen::Matrix3d r = rotationMatrix(angles);
    const Eigen::Vector3d diagonal(values[0], values[1], values[2]);
    return r * diagonal.asDiagonal() * r.transpose();
}

Tensor zeroFieldTensor(double d, double e, const EulerAngles& angles) {
    return principalTensor({-d / 3.0 + e, -d / 3.0 - e, 2.0 * d / 3.0}, angles);
}

Magnetons simulatorMagnetons() {
    constexpr double kGaussPerMHz = 0.714484;
    Magnetons m;
    m.bohr = 1.0 / kGaussPerMHz;
    return m;
}

int hilbertDimension(const SpinSystem& system) {
    int dimension = static_cast<int>(std::lround(2.0 * system.electronSpin)) + 1;
    for (const Nucleus& nucleus : system.nuclei) {
        dimension *= static_cast<int>(std::lround(2.0 * nucleus.spin)) + 1;
    }
    return dimension;
}

}  // namespace epr::exact
