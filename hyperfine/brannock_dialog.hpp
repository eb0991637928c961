#pragma once

#include <optional>
#include <string>

#include "hyperfine/brannock_parameters.hpp"
#include "simulator/simulator_window.hpp"

namespace epr::hyperfine {

// The tone of a spin value that is none of 0, 1/2, ... 9/2.
inline constexpr int kSpinToneHz = 440;
inline constexpr int kSpinToneMs = 20;

// Replaces a spin that is none of 0, 0.5, ... 4.5 by 0 and sounds the spin tone. The field's
// text is left as typed.
void checkSpinValue(platform::DialogHost& host, float& spin);

// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string brannockFlatReason(const BrannockParameters& p);

const SimulatorDescription<BrannockParameters>& brannockDescription();

// Brannock's window: the shared simulator window on its description. "Update spectrum" runs both
// components with one progress bar each; the traces are drawn enlarged and shifted by the two
// track bars; every command checks the six spin fields.
class BrannockDialog final : public SimulatorWindow<BrannockParameters> {
  public:
    BrannockDialog();

    // Also shows the nuclear-g fields with the exact model only.
    void showSettings(platform::DialogHost& host) override;

  private:
    std::optional<bool> afterFieldRead(platform::DialogHost& host,
                                       const ParameterDescription<BrannockParameters>& parameter,
                                       FieldRead read, platform::Notification) override;
    void afterEveryCommand(platform::DialogHost& host) override;
    Completion compute(platform::DialogHost& host) override;
    std::string caption() const override;
};

}  // namespace epr::hyperfine
