// Every simulator window marks a field whose text is not the value in use, with the reason in
// the field's mark and the status line, and says why a spectrum came out flat.

#include <gtest/gtest.h>

#include <string>

#include "shell/reason_text.hpp"
#include "simulators.hpp"

namespace epr::testing {
namespace {

TEST(FieldRefusals, TextThatIsNoNumberKeepsTheValueInUseAndMarksTheField) {
    struct Case {
        const char* typed;
        const char* reason;
    };
    // "1e999" passes "1e9" while it is typed: that is never taken.
    const Case cases[] = {{"1e999", "beyond the single-precision range: keeps "},
                          {"abc", "not a number: keeps "},
                          {"", "empty: keeps "}};
    for (const Simulator& s : simulators()) {
        RunningSimulator window(s);
        // At start every field shows the value in use.
        for (const auto& [id, control] : window.host.model().controls()) {
            EXPECT_EQ(control.mark, "") << s.name << " " << id;
        }
        const int frequency = window.field("frequency");
        ASSERT_NE(frequency, 0) << s.name;
        const float before = window.sweep().frequency;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + " '" + c.typed + "'");
            window.host.type(frequency, c.typed);
            window.compute();
            EXPECT_EQ(window.sweep().frequency, before);
            const std::string reason = c.reason + shortNumber(before);
            EXPECT_EQ(window.host.fieldMark(frequency), reason);
            EXPECT_EQ(window.host.statusText(), reason);
            EXPECT_EQ(window.host.text(frequency), c.typed);
        }
        // A number stored as typed takes the mark and its reason away.
        window.host.enter(frequency, "9300");
        EXPECT_EQ(window.sweep().frequency, 9300.0f) << s.name;
        EXPECT_EQ(window.host.fieldMark(frequency), "") << s.name;
        EXPECT_EQ(window.host.statusText(), "") << s.name;
    }
}

TEST(FieldRefusals, ARuleThatAdjustsOrRefusesSaysSoInItsOwnWords) {
    struct Case {
        const char* program;
        const char* field;
        const char* typed;
        std::string reason;
        std::size_t tones;
    };
    const Case cases[] = {
        {"marlinth", "fieldMin", "50", "adjusted to 100: the sweep starts at 100 G or more", 0},
        {"dunmerrow", "cosThetaSteps", "1000000",
         "refused, keeps 1000: the field takes a whole number of no more than 100000 steps", 1},
        {"quellary", "distributionSteps", "50",
         "adjusted to 51: the distribution takes an odd number of steps, at least 3", 0},
        {"brannock", "c1.metalSpin", "0.7",
         "refused, keeps 0: the field takes a multiple of 1/2 in 0 ... 9/2", 1},
        {"pellion", "thetaSteps", "40.9", "adjusted to 40: a count is a whole number", 0},
        // The field reads the first item, where a name's value would be refused.
        {"pellion", "gZ", "2,25", "reads as 2: the text has a decimal comma (use a decimal point)",
         0},
        {"corvanel", "linewidth", "1.5 G",
         "reads as 1.5: the text is not one number (nothing may "
         "follow it)",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.field);
        for (const Simulator& s : simulators()) {
            if (std::string_view(s.name) != c.program) {
                continue;
            }
            RunningSimulator window(s);
            const int id = window.field(c.field);
            ASSERT_NE(id, 0);
            window.host.type(id, c.typed);
            EXPECT_TRUE(window.host.tones().empty());
            window.host.finishTyping();
            EXPECT_EQ(window.host.fieldMark(id), c.reason);
            EXPECT_EQ(window.host.statusText(), c.reason);
            EXPECT_EQ(window.host.tones().size(), c.tones);
            EXPECT_EQ(window.host.text(id), c.typed);  // the text stays as typed
        }
    }
}

TEST(FieldRefusals, AFlatSpectrumGetsItsReasonInTheStatusLineUntilOneIsNot) {
    for (const Simulator& s : simulators()) {
        SCOPED_TRACE(s.name);
        RunningSimulator window(s);
        const SweepSettings sweep = window.sweep();
        const std::string reversed = shortNumber(sweep.fieldMax + 100.0f);
        window.host.enter(window.field("fieldMin"), reversed);
        window.compute();
        ASSERT_TRUE(window.flat());
        EXPECT_EQ(window.host.statusText(),
                  "the simulated spectrum is flat: the sweep does not rise (fieldMin " + reversed +
                      ", fieldMax " + shortNumber(sweep.fieldMax) + " G)");
        window.host.enter(window.field("fieldMin"), shortNumber(sweep.fieldMin));
        window.compute();
        EXPECT_FALSE(window.flat());
        EXPECT_EQ(window.host.statusText(), "");
    }
}

TEST(FieldRefusals, EachProgramNamesWhatMadeItsSpectrumFlat) {
    struct Case {
        const char* program;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* reason;
    };
    const Case cases[] = {
        {"pellion",
         {{"gZ", "0"}, {"gY", "0"}, {"gX", "0"}},
         "no resonance inside the sweep 2400 ... 4400 G (the lines lie below, up to 0 G)"},
        {"pellion",
         {{"thetaSteps", "0"}},
         "the orientation grid is empty (thetaSteps 0, phiSteps 10)"},
        {"corvanel", {{"linewidth", "0"}}, "a line width is not positive (0)"},
        {"brannock",
         {{"c1.gZ", "0"}, {"c1.gY", "0"}, {"c1.gX", "0"}},
         "no resonance inside the sweep 2400 ... 4400 G (the lines lie below, up to 0 G)"},
        {"marlinth", {{"s1.enabled", ""}}, "no species is switched on"},
        {"dunmerrow", {{"splittingWidth", "0"}}, "a line width is not positive (0)"},
        {"quellary", {{"linewidth", "0"}}, "a line width is not positive (0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.typed.front().first);
        for (const Simulator& s : simulators()) {
            if (std::string_view(s.name) != c.program) {
                continue;
            }
            RunningSimulator window(s);
            for (const auto& [field, text] : c.typed) {
                const int id = window.field(field);
                ASSERT_NE(id, 0) << field;
                if (window.host.model().find(id)->layout->kind == platform::ControlKind::checkBox) {
                    window.host.click(id);
                } else {
                    window.host.enter(id, text);
                }
            }
            window.compute();
            ASSERT_TRUE(window.flat());
            EXPECT_EQ(window.host.statusText(),
                      "the simulated spectrum is flat: " + std::string(c.reason));
        }
    }
}

}  // namespace
}  // namespace epr::testing
