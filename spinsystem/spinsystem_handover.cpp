// Spin System's entry in the static eprsim: the line shapes' Faddeeva function comes from a
// shared library only, so the static program hands every spinsystem run, its help too, to its
// twin linked against the shared libraries (eprsim/module_handover.hpp), which runs it as given.

#include <iostream>
#include <string>
#include <vector>

#include "eprsim/module_handover.hpp"
#include "spinsystem/spinsystem_batch.hpp"

namespace epr::spinsystem {

namespace {

constexpr std::string_view kName = "spinsystem";

int handOver(std::span<const std::string_view> arguments) {
    std::vector<std::string> texts{"eprsim", std::string(kName)};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    const std::string failure = batch::handOverToModuleTwin(argv.data());  // only on failure
    std::cerr << "eprsim: " << failure << "\n";
    return batch::kExitBadInput;
}

}  // namespace

const batch::Program& spinSystemBatch() {
    static const batch::Program program{
        kName, "exact spectrum of an electron spin with g, zero-field splitting and nuclei",
        [](std::span<const std::string_view> arguments, std::ostream&) {
            return handOver(arguments);
        },
        [](std::ostream&) {
            const std::string_view help[] = {"--help"};
            handOver(help);
        }};
    return program;
}

}  // namespace epr::spinsystem
