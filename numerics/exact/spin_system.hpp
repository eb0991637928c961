#pragma once

// A spin system as the exact engine diagonalises it: one electron spin with its g tensor and
// zero-field splitting, and up to a few nuclei with their hyperfine and quadrupole tensors.
// Every tensor is a 3 x 3 matrix in the molecular frame; energies are in MHz, fields in gauss.

#include <array>
#include <vector>

#include <Eigen/Core>

namespace epr::exact {

using Tensor = Eigen::Matrix3d;
using Direction = Eigen::Vector3d;

// Euler angles in radians, z-y-z convention: the tensor's own frame is the molecular frame
// turned by alpha about z, then beta about the new y, then gamma about the new z.
struct EulerAngles {
    double alpha = 0.0;
    double beta = 0.0;
    double gamma = 0.0;
};

// The rotation whose columns are the tensor frame's axes in the molecular frame.
Eigen::Matrix3d rotationMatrix(const EulerAngles& angles);

// R diag(values) R^T: a symmetric tensor from its principal values and the orientation of its
// principal axes.
Tensor principalTensor(const std::array<double, 3>& values, const EulerAngles& angles = {});

// The zero-field splitting tensor diag(-D/3 + E, -D/3 - E, 2D/3) (traceless; D and E in MHz).
Tensor zeroFieldTensor(double d, double e, const EulerAngles& angles = {});

struct Nucleus {
    double spin = 0.5;                   // I: 1/2, 1, 3/2, ...
    double nuclearG = 0.0;               // g_n; 0 leaves out the nuclear Zeeman term
    Tensor hyperfine = Tensor::Zero();   // A (MHz), S.A.I
    Tensor quadrupole = Tensor::Zero();  // P (MHz), I.P.I
};

struct SpinSystem {
    double electronSpin = 0.5;  // S: 1/2 ... 9/2
    Tensor g = Tensor::Identity() * 2.0;
    Tensor zeroField = Tensor::Zero();  // D tensor (MHz), S.D.S
    std::vector<Nucleus> nuclei;
};

// The magnetons in MHz per gauss. The six simulators relate field and frequency by
// B = 0.714484 * nu / g, so their exact models take the Bohr magneton as 1 / 0.714484; the
// general program takes the physical constants.
struct Magnetons {
    double bohr = 1.3996244936;        // mu_B / h, MHz/G
    double nuclear = 7.6225932291e-4;  // mu_N / h, MHz/G
};

inline constexpr Magnetons kPhysicalMagnetons{};
Magnetons simulatorMagnetons();

// Dimension of the product space: (2S + 1) times (2I + 1) of every nucleus.
int hilbertDimension(const SpinSystem& system);

// The Boltzmann factor's constant: h / k in kelvin per MHz.
inline constexpr double kKelvinPerMHz = 4.799243073366221e-5;
// One wavenumber in MHz.
inline constexpr double kMHzPerWavenumber = 29979.2458;

}  // namespace epr::exact
