/*
 * Gathers the suite's programs into the one table that main searches by name and lists in its
 * overview, in the order given here.
 */
#include "eprsim/programs.hpp"

#include <array>

#include "converter/fallowmere_batch.hpp"
#include "editor/hobbelin_batch.hpp"
#include "eprsim/convert_command.hpp"
#include "eprsim/fit_command.hpp"
#include "gstrain/marlinth_batch.hpp"
#include "hyperfine/brannock_batch.hpp"
#include "integerspin/dunmerrow_batch.hpp"
#include "radicals/corvanel_batch.hpp"
#include "rhombic/pellion_batch.hpp"
#include "rhombogram/quellary_batch.hpp"

namespace epr::batch {

std::span<const Program* const> allPrograms() {
    // A new program needs the array size raised with it, and a name of at most 12 characters,
    // because main pads the overview with 12 minus its length.
    static const std::array<const Program*, 10> programs = {
        &rhombic::pellionBatch(),
        &hyperfine::brannockBatch(),
        &rhombogram::quellaryBatch(),
        &gstrain::marlinthBatch(),
        &radicals::corvanelBatch(),
        &integerspin::dunmerrowBatch(),
        &converter::fallowmereBatch(),
        &editor::hobbelinBatch(),
        &fitCommand(),
        &convertCommand(),
    };
    return programs;
}

}  // namespace epr::batch
