#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "integerspin/doublet_parameters.hpp"
#include "simulator/simulator_window.hpp"

namespace epr::integerspin {

// The zero line lies halfway between the dialog's lower edge and this fraction of the screen
// height, higher than in the other programs, so that the normal-mode trace has room below it;
// the tick axis stays where every program has it.
inline constexpr float kDunmerrowZeroFraction = 0.8f;
static_assert(std::bit_cast<std::uint32_t>(kDunmerrowZeroFraction) == 0x3F4CCCCDu);

inline constexpr platform::Colour kParallelColour{255, 0, 0};
inline constexpr platform::Colour kNormalColour{185, 0, 0};
inline constexpr platform::Colour kParallelMeasuredColour{0, 255, 0};
inline constexpr platform::Colour kNormalMeasuredColour{0, 185, 0};

// Why the simulated spectra of `p` are flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string dunmerrowFlatReason(const DoubletParameters& p);

const SimulatorDescription<DoubletParameters>& dunmerrowDescription();

// Dunmerrow's window: the shared simulator window on its description, with two simulated and two
// measured traces (each measured trace drawn over its own file's values). "Update" runs the
// dual-mode simulation; the menu entries "Converged powder average" and "Textbook intensity law"
// set the orientation average and the intensity law and, once spectra are shown, compute them
// again.
class DunmerrowDialog final : public SimulatorWindow<DoubletParameters> {
  public:
    DunmerrowDialog();

  private:
    void writeStartFields(platform::DialogHost& host) override;
    std::optional<bool> programCommand(platform::DialogHost& host, int id) override;
    std::optional<bool> afterFieldRead(platform::DialogHost& host,
                                       const ParameterDescription<DoubletParameters>& parameter,
                                       FieldRead read,
                                       platform::Notification notification) override;
    Completion compute(platform::DialogHost& host) override;
    std::string caption() const override;
};

}  // namespace epr::integerspin
