// libFuzzer target: Hobbelin's arithmetic driven by action bytes. The input is split at the
// first two "\n--\n" marks into a master file, a slave file and the actions; each action byte
// chooses an operation (loading either file, exchanging, adjusting, subtracting, integrating,
// the g read-out, setting a sweep value, the factor or a limit) and takes its operand from the
// following bytes. After every action every trace, scale and read-out is finite.

#include <cmath>
#include <cstring>
#include <memory>

#include "editor/spectrum_pair.hpp"
#include "editor/spin_counting.hpp"
#include "fuzz/fuzz_checks.hpp"

namespace {

using epr::editor::EditorState;

// Aborts on the first broken rule. A point count of 0 and one of exactly kEditorPoints are both
// accepted.
void checkState(const EditorState& s) {
    using epr::fuzz::requireAllFinite;
    using epr::fuzz::requireFinite;
    requireAllFinite(std::span<const float>(s.masterTrace.values), "master");
    requireAllFinite(std::span<const float>(s.slaveTrace.values), "slave");
    requireAllFinite(std::span<const float>(s.differenceTrace.values), "difference");
    requireAllFinite(std::span<const float>(s.integralTrace.values), "integral");
    requireFinite(s.commonScale, "common scale");
    requireFinite(s.slaveScale, "slave scale");
    requireFinite(s.differenceRange, "difference range");
    requireFinite(s.integralRange, "integral range");
    requireFinite(s.doubleIntegral, "double integral");
    if (s.pointCount < 0 || s.pointCount > epr::editor::kEditorPoints) {
        std::abort();
    }
}

// Reads four bytes in the machine's own order; memcpy is used because the offset need not be
// aligned for a float. Too few bytes left give 0: with 10 action bytes, offset 6 is still read and
// offset 7 is not.
float operandAt(std::string_view actions, std::size_t at) {
    float value = 0.0f;
    if (at + sizeof value <= actions.size()) {
        std::memcpy(&value, actions.data() + at, sizeof value);
    }
    // What a field can hold: a finite single-precision value.
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// Failures show as an abort inside the checks; the return value is 0 whatever the input did.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    // A missing mark gives npos, which min turns into the input's size: the whole input is then
    // the master, and the slave and actions are empty.
    const std::size_t firstMark = std::min(input.find("\n--\n"), input.size());
    const std::string_view master = input.substr(0, firstMark);
    // The mark is 4 bytes long. The clamp matters because substr throws when its start lies beyond
    // the end, as npos-sized positions plus 4 would.
    const std::string_view rest = input.substr(std::min(firstMark + 4, input.size()));
    const std::size_t secondMark = std::min(rest.find("\n--\n"), rest.size());
    const std::string_view slave = rest.substr(0, secondMark);
    const std::string_view actions = rest.substr(std::min(secondMark + 4, rest.size()));
    // Static, so the two paths are chosen once per process and only the contents are rewritten for
    // each input.
    static const epr::fuzz::ScratchFile masterFile("master");
    static const epr::fuzz::ScratchFile slaveFile("slave");
    const std::filesystem::path masterPath = masterFile.hold(master);
    const std::filesystem::path slavePath = slaveFile.hold(slave);

    // A new state for every input keeps one input's result from depending on those run before it.
    auto state = std::make_unique<EditorState>();
    // The limit of 64 is on the byte position, not on the number of actions: if each action takes
    // an operand, they start at 0, 5, ... 60, which makes 13.
    for (std::size_t i = 0; i < actions.size() && i < 64; ++i) {
        const float operand = operandAt(actions, i + 1);
        // The remainder lies within 0 to 2047, so the conversion to int is defined even for huge
        // operands.
        const int index = static_cast<int>(std::fmod(std::fabs(operand), 2048.0f));
        // The cast keeps bytes above 127 from giving negative remainders where char is signed.
        // Byte 16, for example, gives 2 and exchanges the spectra.
        switch (static_cast<unsigned char>(actions[i]) % 14) {
            case 0:
                epr::editor::loadMaster(*state, masterPath);
                break;
            case 1:
                epr::editor::loadSlave(*state, slavePath);
                break;
            case 2:
                epr::editor::exchangeSpectra(*state);
                break;
            case 3:
                epr::editor::adjustSlaveToMaster(*state);
                break;
            case 4:
                epr::editor::subtractSlave(*state);
                break;
            case 5:
                epr::editor::integrateSpectrum(*state);
                break;
            case 6:
                // No g value is an accepted answer. This case does not advance i, so the operand's
                // bytes are also read as the next actions.
                if (const auto g = epr::editor::gValueAt(*state, index % 1100)) {
                    epr::fuzz::requireFinite(*g, "g value");
                }
                break;
            case 7:
                state->masterSweep.frequency = operand;
                // Skips the operand's four bytes; the loop's own increment then passes the action
                // byte.
                i += 4;
                break;
            case 8:
                state->masterSweep.fieldMin = operand;
                i += 4;
                break;
            case 9:
                state->masterSweep.fieldMax = operand;
                i += 4;
                break;
            case 10:
                state->slaveSweep.frequency = operand;
                i += 4;
                break;
            case 11:
                state->slaveSweep.fieldMax = operand;
                i += 4;
                break;
            case 12:
                state->bAmplitude = operand;
                i += 4;
                break;
            // Remainder 13 sets both limits from one operand, in either order: index 1200 gives
            // left 100 and right 400, index 900 gives left 900 and right 300.
            default:
                epr::editor::setLeftLimit(*state, index % 1100);
                epr::editor::setRightLimit(*state, (index / 3) % 1100);
                i += 4;
                break;
        }
        // Checked after each action, so an abort points to the action that first broke the state.
        checkState(*state);
    }
    return 0;
}
