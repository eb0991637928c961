#pragma once

#include <string>

#include "rhombic/powder_kernel.hpp"
#include "simulator/simulator_window.hpp"

namespace epr::rhombic {

// Pellion's window: the shared simulator window on its description, with the abort command. "Update
// Simulation" runs the powder simulation; the menu entry "Converged powder average" sets the
// orientation average and, once a spectrum is shown, computes it again.
// What the dialog does when a simulation stops on the abort flag: by default the process ends at
// once with status 0, as the abort command has always done.
using AbortHandler = void (*)();
[[noreturn]] void endProcessOnAbort();

// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string pellionFlatReason(const PowderParameters& p);

const SimulatorDescription<PowderParameters>& pellionDescription();

class PellionDialog final : public SimulatorWindow<PowderParameters> {
  public:
    explicit PellionDialog(AbortHandler onAbort = endProcessOnAbort);

    void init(platform::DialogHost& host) override;

    // The abort command has arrived since init: every computation from now on stops at its first
    // line inside the sweep.
    bool abortRequested() const { return abortRequested_; }

  private:
    std::optional<bool> programCommand(platform::DialogHost& host, int id) override;
    Completion compute(platform::DialogHost& host) override;
    void cancelled(platform::DialogHost& host) override;

    AbortHandler onAbort_;
    bool abortRequested_ = false;  // cleared only by init
};

}  // namespace epr::rhombic
