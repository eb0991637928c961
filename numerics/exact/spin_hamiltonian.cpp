#include "numerics/exact/spin_hamiltonian.hpp"

#include <cmath>
#include <complex>
#include <vector>

namespace epr::exact {

namespace {

using Complex = std::complex<double>;

// op on the factor `position` of a product space whose factors have the given sizes.
ComplexMatrix embed(const ComplexMatrix& op, std::size_t position, const std::vector<int>& sizes) {
    ComplexMatrix result = ComplexMatrix::Identity(1, 1);
    for (std::size_t f = 0; f < sizes.size(); ++f) {
        const ComplexMatrix factor =
            f == position ? op : ComplexMatrix::Identity(sizes[f], sizes[f]);
        ComplexMatrix next(result.rows() * factor.rows(), result.cols() * factor.cols());
        for (Eigen::Index i = 0; i < result.rows(); ++i) {
            for (Eigen::Index j = 0; j < result.cols(); ++j) {
                next.block(i * factor.rows(), j * factor.cols(), factor.rows(), factor.cols()) =
                    result(i, j) * factor;
            }
        }
        result = std::move(next);
    }
    return result;
}

}  // namespace

std::array<ComplexMatrix, 3> spinMatrices(double spin) {
    const int size = static_cast<int>(std::lround(2.0 * spin)) + 1;
    ComplexMatrix raise = ComplexMatrix::Zero(size, size);
    ComplexMatrix sz = ComplexMatrix::Zero(size, size);
    for (int row = 0; row < size; ++row) {
        const double m = spin - row;  // row 0 holds m = +spin
        sz(row, row) = m;
        if (row > 0) {
            // S+ |m> = sqrt(s(s + 1) - m(m + 1)) |m + 1>, and |m + 1> is the row above.
            raise(row - 1, row) = std::sqrt(spin * (spin + 1.0) - m * (m + 1.0));
        }
    }
    const ComplexMatrix lower = raise.adjoint();
    const Complex i(0.0, 1.0);
    return {(raise + lower) * 0.5, (raise - lower) / (2.0 * i), sz};
}

ComplexMatrix SpinHamiltonian::zeemanAlong(const Direction& n) const {
    return n.x() * zeeman[0] + n.y() * zeeman[1] + n.z() * zeeman[2];
}

ComplexMatrix SpinHamiltonian::momentAlong(const Direction& b) const {
    return b.x() * moment[0] + b.y() * moment[1] + b.z() * moment[2];
}

SpinHamiltonian buildHamiltonian(const SpinSystem& system, const Magnetons& magnetons) {
    std::vector<int> sizes{static_cast<int>(std::lround(2.0 * system.electronSpin)) + 1};
    for (const Nucleus& nucleus : system.nuclei) {
        sizes.push_back(static_cast<int>(std::lround(2.0 * nucleus.spin)) + 1);
    }
    const auto local = [&](double spin, std::size_t position) {
        std::array<ComplexMatrix, 3> full;
        const std::array<ComplexMatrix, 3> own = spinMatrices(spin);
        for (std::size_t k = 0; k < 3; ++k) {
            full[k] = embed(own[k], position, sizes);
        }
        return full;
    };
    const std::array<ComplexMatrix, 3> s = local(system.electronSpin, 0);

    SpinHamiltonian h;
    h.dimension = static_cast<int>(s[0].rows());
    h.bohr = magnetons.bohr;
    h.fieldFree = ComplexMatrix::Zero(h.dimension, h.dimension);
    for (std::size_t a = 0; a < 3; ++a) {
        h.moment[a] = ComplexMatrix::Zero(h.dimension, h.dimension);
        for (std::size_t b = 0; b < 3; ++b) {
            const auto ia = static_cast<Eigen::Index>(a);
            const auto ib = static_cast<Eigen::Index>(b);
            if (system.zeroField(ia, ib) != 0.0) {
                h.fieldFree += system.zeroField(ia, ib) * (s[a] * s[b]);
            }
            h.moment[a] += system.g(ia, ib) * s[b];
        }
        h.zeeman[a] = magnetons.bohr * h.moment[a];
    }
    for (std::size_t k = 0; k < system.nuclei.size(); ++k) {
        const Nucleus& nucleus = system.nuclei[k];
        const std::array<ComplexMatrix, 3> spinI = local(nucleus.spin, k + 1);
        for (std::size_t a = 0; a < 3; ++a) {
            for (std::size_t b = 0; b < 3; ++b) {
                const auto ia = static_cast<Eigen::Index>(a);
                const auto ib = static_cast<Eigen::Index>(b);
                if (nucleus.hyperfine(ia, ib) != 0.0) {
                    h.fieldFree += nucleus.hyperfine(ia, ib) * (s[a] * spinI[b]);
                }
                if (nucleus.quadrupole(ia, ib) != 0.0) {
                    h.fieldFree += nucleus.quadrupole(ia, ib) * (spinI[a] * spinI[b]);
                }
            }
            if (nucleus.nuclearG != 0.0) {
                h.zeeman[a] -= magnetons.nuclear * nucleus.nuclearG * spinI[a];
            }
        }
    }
    // Products of Hermitian operators that commute are Hermitian; make the sum exactly so.
    h.fieldFree = 0.5 * (h.fieldFree + h.fieldFree.adjoint()).eval();
    return h;
}

}  // namespace epr::exact
