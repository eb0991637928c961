#pragma once

#include <optional>
#include <string>

#include "radicals/corvanel_state.hpp"
#include "simulator/simulator_window.hpp"

namespace epr::radicals {

// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string corvanelFlatReason(const CorvanelState& p);

const SimulatorDescription<CorvanelState>& corvanelDescription();

// Corvanel's window: the shared simulator window on its description. A spin is read from the text
// its up-down wrote into the read-only edit; "Compute Spectrum" runs the radical spectrum.
class CorvanelDialog final : public SimulatorWindow<CorvanelState> {
  public:
    CorvanelDialog();

  private:
    // File > New and start-up: every field, spin and counter at its start value, written in
    // the order the sweep, the splittings, the ratios, the line width and the g-values.
    void writeStartFields(platform::DialogHost& host) override;
    std::optional<bool> programCommand(platform::DialogHost& host, int id) override;
    Completion compute(platform::DialogHost& host) override;
    void setUpSpin(platform::DialogHost& host, int upDown);
};

}  // namespace epr::radicals
