#pragma once

// Resonances of a spin system for one orientation of the field: in a field sweep at a fixed
// microwave frequency, every pair of levels whose separation equals h nu at some field of the
// sweep (looping transitions give two fields for one pair); in a frequency sweep at a fixed
// field, every pair whose separation lies inside the sweep.
//
// Field sweep: the levels are computed at a few fields and interpolated between them by cubic
// Hermite polynomials from their values and slopes (Hellmann-Feynman: dE/dB = <v|dH/dB|v>); an
// interval is halved until the interpolation agrees with the levels at its midpoint. A stretch
// that holds a crossing of E_v - E_u - h nu is halved further until the interpolation's error
// moves the crossing by less than the field tolerance (the error falls 16-fold a halving); the
// crossing's moment and slope are then interpolated from the stretch's ends. Where halving does
// not get there (at a true crossing of two levels) Newton steps on the levels refine it.

#include <span>
#include <vector>

#include <Eigen/Core>
#include "numerics/exact/spin_hamiltonian.hpp"
#include "numerics/self_adjoint_eigen.hpp"

namespace epr::exact {

enum class Detection {
    normal,    // microwave field perpendicular to the static field, averaged over that plane
    parallel,  // microwave field along the static field
};

struct ResonanceOptions {
    Detection detection = Detection::normal;
    // Kelvin; 0 is the high-temperature limit, where every population difference counts 1.
    double temperature = 0.0;
    int initialIntervals = 2;
    // The interpolated levels agree with the computed ones to this many MHz before a crossing
    // is looked for on them.
    double energyTolerance = 1.0;
    int deepestHalving = 14;
    // A resonance field is good to this many gauss: the levels are interpolated on ever shorter
    // stretches around a crossing until their error moves it by no more, else refined by Newton
    // steps.
    double fieldTolerance = 1e-4;
};

struct Resonance {
    double position = 0.0;  // gauss in a field sweep, MHz in a frequency sweep
    // |<u|b.g.S|v>|^2, averaged over the directions of the microwave field b.
    double moment = 0.0;
    // 1 / |d(E_v - E_u)/dB| in gauss per MHz (field sweep); 1 in a frequency sweep.
    double jacobian = 1.0;
    // Population of the lower level minus that of the upper; 1 in the high-temperature limit.
    double population = 1.0;
    int lower = 0;  // the levels, numbered by ascending energy at the resonance
    int upper = 0;

    double intensity() const { return moment * jacobian * population; }
};

// A level pair and a field near one of its resonances: where a neighbouring orientation had it.
struct ResonanceSeed {
    int lower = 0;
    int upper = 0;
    double field = 0.0;  // gauss
};

// Finds resonances of one Hamiltonian; holds its own work space, so one finder serves one
// thread and allocates only while its matrices first grow.
class ResonanceFinder {
  public:
    explicit ResonanceFinder(const SpinHamiltonian& hamiltonian);

    // Appends the resonances in [fieldMin, fieldMax] (gauss, fieldMin >= 0) at `frequency` MHz
    // for a static field along the unit vector n.
    void fieldResonances(const Direction& n, double frequency, double fieldMin, double fieldMax,
                         const ResonanceOptions& options, std::vector<Resonance>& out);
    // Appends the resonances in [fieldMin, fieldMax] that Newton steps reach from the seeds: for
    // an orientation next to ones whose resonances are known, where a few steps per line cost
    // far less than the search. A seed whose steps do not settle, or settle outside the sweep,
    // gives nothing; seeds that reach one resonance give it once. A resonance no seed leads to
    // is not found. False when some seed did not settle or met another's resonance (the seeds
    // did not describe this orientation: the full search is then the sound course).
    bool followResonances(const Direction& n, double frequency, double fieldMin, double fieldMax,
                          const ResonanceOptions& options, std::span<const ResonanceSeed> seeds,
                          std::vector<Resonance>& out);
    // Appends the resonances in [frequencyMin, frequencyMax] (MHz) at `field` gauss.
    void frequencyResonances(const Direction& n, double field, double frequencyMin,
                             double frequencyMax, const ResonanceOptions& options,
                             std::vector<Resonance>& out);

    // The levels (ascending, MHz) at `field` along n: for level diagrams and tests.
    Eigen::VectorXd levels(const Direction& n, double field);
    // How many diagonalisations the finder has done.
    long diagonalisations() const { return diagonalisations_; }

  private:
    struct FieldPoint {
        double field = 0.0;
        Eigen::VectorXd energies;
        Eigen::VectorXd slopes;
        ComplexMatrix vectors;
    };
    struct Sweep {
        const Direction* n = nullptr;
        double frequency = 0.0;
        double width = 0.0;  // of the whole sweep, gauss
        const ResonanceOptions* options = nullptr;
        std::vector<Resonance>* out = nullptr;
    };

    // False when H at that field holds a value that is not finite.
    bool solveAt(double field);
    FieldPoint pointAt(double field);
    void searchPiece(const FieldPoint& a, const FieldPoint& b, double errorEstimate, int depth,
                     bool includeRightEnd, const Sweep& sweep);
    // Newton steps until one moves the root by no more than `tolerance` gauss.
    bool refineRoot(int lower, int upper, double guess, double low, double high, double tolerance,
                    const Sweep& sweep, double& root);
    // Sorts the resonances from `first` on, keeps one of each that two searches met on, and
    // keeps those inside [low, high]; none when a matrix was not finite.
    // Returns how many it found twice.
    std::size_t tidy(std::vector<Resonance>& out, std::size_t first, double low, double high,
                     const ResonanceOptions& options) const;
    // The resonance of levels `lower` and `upper` from the eigenvectors last computed.
    Resonance solvedResonance(const Direction& n, int lower, int upper, double position,
                              bool fieldSweep, const ResonanceOptions& options);

    const SpinHamiltonian& h_;
    ComplexMatrix zeeman_;   // along the current direction, per gauss
    ComplexMatrix matrix_;   // H at the current field
    ComplexMatrix product_;  // scratch
    numerics::HermitianSolver solver_;
    bool solvedFinite_ = true;  // the last matrix solved held only finite values
    bool failed_ = false;       // some matrix of this sweep did not
    double solvedField_ = -1.0;
    long diagonalisations_ = 0;
};

}  // namespace epr::exact
