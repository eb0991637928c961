#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "simulator/simulator_window.hpp"
#include "spinsystem/spinsystem_record.hpp"
#include "spinsystem/system_file.hpp"

namespace epr::spinsystem {

// What the form shows when it opens and on File > New: the example nitroxide, or the
// parameters' start values alone (the batch, where the command line gives the system).
enum class SpinSystemStart { example, startValues };

// A computation the record refuses (no width, no sweep), thrown by a dialog made to refuse
// rather than show a flat spectrum: the batch's one-line reason and exit status 2.
class SpinSystemRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Why the simulated spectrum of `p` is flat or refused (empty: no reason known).
std::string spinSystemFlatReason(const SpinSystemParameters& p);

const SimulatorDescription<SpinSystemParameters>& spinSystemDescription();

// The example the window opens on: a nitroxide at X-band, as NAME=VALUE texts typed into the
// form after the start values.
std::span<const std::pair<std::string_view, std::string_view>> exampleNitroxide();

// Spin System's window: the shared simulator window on its description. A committed field computes
// the spectrum again once one is shown.
class SpinSystemDialog final : public SimulatorWindow<SpinSystemParameters> {
  public:
    explicit SpinSystemDialog(SpinSystemStart start = SpinSystemStart::example);

    // The form opens on this system (the batch's --system) in place of the start values'.
    void startFrom(const SystemSettings& system) { system_ = system; }

    // Every computation the record refuses throws SpinSystemRefused (the batch).
    void refuseUnusableRecords() { refuse_ = true; }

  private:
    void initControls(platform::DialogHost& host) override;
    void writeStartFields(platform::DialogHost& host) override;
    std::optional<bool> afterFieldRead(platform::DialogHost& host,
                                       const ParameterDescription<SpinSystemParameters>& parameter,
                                       FieldRead read,
                                       platform::Notification notification) override;
    Completion compute(platform::DialogHost& host) override;

    SpinSystemStart start_;
    std::optional<SystemSettings> system_;
    bool refuse_ = false;
    bool writingStart_ = false;  // the start values are being written: nothing computes
};

}  // namespace epr::spinsystem
