// The fit benchmark's cases name parameters of their programs: a parameter renamed in its table
// only fails here, not first in a benchmark run.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "bench/fitting/fit_cases.hpp"

namespace epr::fitting::benchmarks {
namespace {

template <class Record>
void expectDescribedNames(const Case<Record>& c) {
    const auto& table = c.target.parameters();
    const auto described = [&](const std::string& name) {
        EXPECT_NO_THROW(requireParameter(std::span(table), name));
    };
    for (const auto& [name, value] : c.fixed) {
        described(name);
    }
    for (const auto& [name, value] : c.truth) {
        described(name);
    }
    for (const auto& [name, start] : c.varied) {
        described(name);
        EXPECT_TRUE(c.truth.contains(name)) << name << " is varied without a truth";
    }
    for (const auto& [follower, leader] : c.ties) {
        described(follower);
        described(leader);
    }
}

TEST(FitBenchmarkCases, NameParametersOfTheirPrograms) {
    expectDescribedNames(pellionSixParameters());
    expectDescribedNames(brannockAxialCopper());
    expectDescribedNames(corvanelTwoRadicals());
}

}  // namespace
}  // namespace epr::fitting::benchmarks
