#pragma once

#include <string>

#include "gstrain/strain_parameters.hpp"
#include "simulator/simulator_window.hpp"

namespace epr::gstrain {

// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string marlinthFlatReason(const MarlinthParameters& p);

const SimulatorDescription<MarlinthParameters>& marlinthDescription();

// Marlinth's window: the shared simulator window on its description. "Compute spectrum" sums the
// ticked species with its progress on the bar inside the button; the traces are drawn enlarged
// and shifted by the two track bars; a species box flips its flag and B-min is read through its
// rule (below 100 gauss stored as 100, the field keeps the typed text).
class MarlinthDialog final : public SimulatorWindow<MarlinthParameters> {
  public:
    MarlinthDialog();

  private:
    Completion compute(platform::DialogHost& host) override;
};

}  // namespace epr::gstrain
