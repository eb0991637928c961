#pragma once

// The powder setting of a program window: the menu entry sets the record's orientation average
// and computes again only once a spectrum is shown; the batch's setting shows in the menu.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "batch/described_batch.hpp"
#include "platform/headless_host.hpp"
#include "shell/frame.hpp"
#include "shell/parameter_description.hpp"
#include "shell/powder_menu.hpp"

namespace epr::testing {

template <class Record, class Dialog>
void expectPowderMenuSetsTheAverage(
    const platform::ProgramResources& resources,
    std::span<const ParameterDescription<Record>> table,
    const std::function<std::unique_ptr<Dialog>()>& makeDialog,
    const std::function<std::vector<float>(const Record&)>& spectrum) {
    const auto converged = PowderAverage::converged;
    const auto original = PowderAverage::original;
    std::vector<float> convergedSpectrum;
    {
        platform::HeadlessHost host(resources);
        const auto dialog = makeDialog();
        host.start(*dialog);
        Record& record = dialog->parameters();
        EXPECT_FALSE(host.isMenuChecked(kConvergedPowderCommand));
        EXPECT_EQ(record.powderAverage, original);

        // Nothing computed yet: the entry only sets the average.
        host.menuCommand(kConvergedPowderCommand);
        EXPECT_TRUE(host.isMenuChecked(kConvergedPowderCommand));
        EXPECT_EQ(record.powderAverage, converged);
        EXPECT_EQ(host.repaintRequests(), 0);
        host.menuCommand(kConvergedPowderCommand);
        EXPECT_EQ(record.powderAverage, original);
        EXPECT_EQ(host.repaintRequests(), 0);

        host.click(kComputeCommand);
        const std::vector<float> originalSpectrum = spectrum(record);
        EXPECT_EQ(host.repaintRequests(), 1);
        // A spectrum is shown: each choice computes it again in the other average.
        host.menuCommand(kConvergedPowderCommand);
        EXPECT_EQ(record.powderAverage, converged);
        EXPECT_EQ(host.repaintRequests(), 2);
        convergedSpectrum = spectrum(record);
        EXPECT_NE(convergedSpectrum, originalSpectrum);
        host.menuCommand(kConvergedPowderCommand);
        EXPECT_EQ(record.powderAverage, original);
        EXPECT_EQ(host.repaintRequests(), 3);
        EXPECT_EQ(spectrum(record), originalSpectrum);
    }
    // The batch sets the average on the record; computing shows it in the menu too, and the
    // spectrum is the one the menu gave.
    platform::HeadlessHost host(resources);
    const auto dialog = makeDialog();
    host.start(*dialog);
    Record& record = dialog->parameters();
    const batch::Assignment assignment{"powder", "converged"};
    batch::giveAssignment(host, host, resources, table, record,
                          batch::checkAssignment("program", table, assignment));
    EXPECT_EQ(record.powderAverage, converged);
    host.click(kComputeCommand);
    EXPECT_TRUE(host.isMenuChecked(kConvergedPowderCommand));
    EXPECT_EQ(spectrum(record), convergedSpectrum);
}

}  // namespace epr::testing
