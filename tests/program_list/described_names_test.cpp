// Every name a program's own code gives a parameter is one of its descriptions: the sweep's
// parts, which the readers and the fit find by part, and the figure's caption items. A parameter
// renamed in its table alone fails here.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "platform/figure_file.hpp"
#include "platform/headless_host.hpp"
#include "shell/figure_export.hpp"
#include "tests/support/every_program.hpp"

namespace epr {
namespace {

// The part's value in the record's sweep.
float& partOf(Sweep& sweep, SweepPart part) {
    switch (part) {
        case SweepPart::low:
            return sweep.fieldMin;
        case SweepPart::high:
            return sweep.fieldMax;
        case SweepPart::fixed:
        case SweepPart::none:
            break;
    }
    return sweep.frequency;
}

TEST(DescribedNames, EverySimulatorDescribesEachPartOfItsSweepOnceAndReachesIt) {
    int simulators = 0;
    programs::forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        const auto& table = Entry::parameters();
        SCOPED_TRACE(Entry::identity.name);
        if constexpr (Entry::identity.kind != programs::ProgramKind::simulator) {
            for (const auto& parameter : table) {
                EXPECT_EQ(parameter.sweepPart, SweepPart::none) << parameter.name;
            }
        } else {
            ++simulators;
            for (const SweepPart part : {SweepPart::low, SweepPart::high, SweepPart::fixed}) {
                int described = 0;
                for (const auto& parameter : table) {
                    described += parameter.sweepPart == part ? 1 : 0;
                }
                EXPECT_EQ(described, 1) << "sweep part " << static_cast<int>(part);
                const auto* parameter = findSweepParameter(std::span(table), part);
                if (parameter == nullptr) {
                    continue;
                }
                EXPECT_EQ(parameter->role, ParameterRole::experimental) << parameter->name;
                EXPECT_TRUE(parameter->continuous()) << parameter->name;
                EXPECT_NE(parameter->controlId, 0) << parameter->name;
                // Its accessor is the record's sweep's part, and that part only.
                auto record = std::make_unique<typename Entry::Record>();
                Sweep expected = record->sweep;
                partOf(expected, part) = 1234.5f;
                parameter->set(*record, 1234.5);
                EXPECT_EQ(record->sweep.fieldMin, expected.fieldMin) << parameter->name;
                EXPECT_EQ(record->sweep.fieldMax, expected.fieldMax) << parameter->name;
                EXPECT_EQ(record->sweep.frequency, expected.frequency) << parameter->name;
            }
        }
    });
    EXPECT_GT(simulators, 0);
}

// The caption names its items by their descriptions and throws for one the table lacks.
TEST(DescribedNames, EveryWindowsFigureCaptionNamesDescribedParameters) {
    for (const testing::ProgramUnderTest& program : testing::everyProgram()) {
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        platform::HeadlessHost host(program.resources());
        host.start(*dialog);
        if (program.showTraces) {
            program.showTraces(host);
        }
        platform::RecordingCanvas canvas;
        EXPECT_NO_THROW(
            dialog->drawFigure(canvas, windowFigureOptions(platform::FigureFormat::svg)));
    }
}

TEST(DescribedNames, ACaptionItemTheTableLacksIsAFaultNotAGap) {
    struct Record {
        float value = 2.0f;
    };
    const ParameterTable<Record> table = {
        {.name = "value", .unit = "gauss", .access = member<Record>([](auto& r) -> auto& {
                                               return r.value;
                                           })}};
    const Record record;
    EXPECT_EQ(parameterCaption<Record>(table, record, {"value"}), "value 2 G");
    EXPECT_THROW(parameterCaption<Record>(table, record, {"value", nonZero("renamed")}),
                 UnknownParameter);
}

}  // namespace
}  // namespace epr
